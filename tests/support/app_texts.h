#pragma once
// Every text the app can draw: each field of the names file and every string literal of the
// product's sources (a superset of what is drawn: log lines and keys come along, which costs
// nothing), so a new screen's texts are included by themselves.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace testsupport {

inline std::string ReadWholeFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// `sourceDir` is the top of the source tree.
inline std::set<std::string> AppTexts(const std::filesystem::path& sourceDir) {
  std::set<std::string> texts{"0123456789"};
  std::istringstream names(ReadWholeFile(sourceDir / "content/names.tsv"));
  for (std::string line; std::getline(names, line);) {
    std::istringstream fields(line);
    for (std::string f; std::getline(fields, f, '\t');)
      if (!f.empty()) texts.insert(f);
  }
  static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
  // Every folder of the product's code: each has its own CMakeLists.txt.
  const std::set<std::string> notProduct{"tests", "tools", "fuzz", "bench", "content"};
  for (const auto& top : std::filesystem::directory_iterator(sourceDir)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || notProduct.count(name) || name.starts_with(".") ||
        name.starts_with("build") || !std::filesystem::exists(top.path() / "CMakeLists.txt"))
      continue;
    for (const auto& e : std::filesystem::recursive_directory_iterator(top.path())) {
      if (e.path().string().find("/node_modules/") != std::string::npos) continue;
      const auto ext = e.path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string code = ReadWholeFile(e.path());
      for (std::sregex_iterator m(code.begin(), code.end(), literal), end; m != end; ++m) {
        const std::string text = std::regex_replace((*m)[1].str(), std::regex(R"(\\.)"), " ");
        if (text.find_first_not_of(' ') != std::string::npos) texts.insert(text);
      }
    }
  }
  return texts;
}

}  // namespace testsupport
