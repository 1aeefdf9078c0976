/*
 * Compares the layer table with what the build links, reading the CMakeLists.txt files as text.
 * One pass over the tree fills two maps, from target to folder and from target to linked names. A
 * graph walk from each row's targets turns these into sets of folders, and set differences against
 * the row become the messages. CMake variables are not expanded, and a linked name that matches no
 * known target is left out.
 */
#include "tests/layers/link_layers.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace layers {
namespace {

namespace fs = std::filesystem;

struct Targets {
  std::map<std::string, std::string> folderOf;              // target -> folder
  std::map<std::string, std::vector<std::string>> linksOf;  // target -> what it links
};

// A # inside quotes stays, and the quote state starts afresh on each line. Line ends are kept so
// that words on neighbouring lines do not run together.
std::string WithoutComments(std::istream& in) {
  std::string text, line;
  while (std::getline(in, line)) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '"') quoted = !quoted;
      if (line[i] == '#' && !quoted) {
        line.resize(i);
        break;
      }
    }
    text += line + "\n";
  }
  return text;
}

void ReadCMakeFile(const fs::path& file, const std::string& folder, Targets& out) {
  std::ifstream in(file);
  const std::string text = WithoutComments(in);
  // The arguments may span several lines but hold no parentheses, so comments have to be gone
  // first: one containing a parenthesis would spoil the match.
  static const std::regex kCommand(
      R"re(\b(vorn_module|add_library|add_executable|target_link_libraries)\s*\(([^()]*)\))re");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kCommand);
       it != std::sregex_iterator(); ++it) {
    const std::string command = (*it)[1];
    std::istringstream args((*it)[2].str());
    std::string target, arg;
    if (!(args >> target)) continue;
    // target_link_libraries may name a target made in another folder, so it does not settle the
    // owner. If a target is declared twice, the first folder read stays.
    if (command != "target_link_libraries") out.folderOf.try_emplace(target, folder);
    // What follows the name in these two commands is not links, whereas the other two list linked
    // targets there.
    if (command == "add_library" || command == "add_executable") continue;
    while (args >> arg)
      if (arg != "PUBLIC" && arg != "PRIVATE" && arg != "INTERFACE")
        out.linksOf[target].push_back(arg);
  }
}

Targets ReadBuild(const fs::path& root) {
  Targets targets;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path relative = fs::relative(it->path(), root);
    const std::string top = relative.begin()->string();
    const bool product =
        !top.starts_with(".") &&
        std::find(std::begin(kNotProduct), std::end(kNotProduct), top) == std::end(kNotProduct);
    if (it->is_directory() && !product) {
      it.disable_recursion_pending();
      continue;
    }
    // The root's own CMakeLists.txt has no parent path and is passed over, since it belongs to no
    // folder.
    if (it->is_regular_file() && relative.filename() == "CMakeLists.txt" &&
        relative.has_parent_path())
      ReadCMakeFile(it->path(), relative.parent_path().generic_string(), targets);
  }
  return targets;
}

bool HasRow(const std::vector<Layer>& table, const std::string& folder) {
  return std::any_of(table.begin(), table.end(),
                     [&](const Layer& l) { return l.folder == folder; });
}

std::string Joined(const std::set<std::string>& folders) {
  std::string s;
  for (const std::string& f : folders) s += (s.empty() ? "" : ", ") + f;
  return s;
}

}  // namespace

std::map<std::string, Links> LinkedFolders(const fs::path& root, const std::vector<Layer>& table) {
  const Targets targets = ReadBuild(root);
  // The folders of the table that `folder`'s targets link; through them too when asked.
  const auto reach = [&](const std::string& folder, bool throughOtherRows) {
    std::set<std::string> folders;
    std::vector<std::string> pending;
    for (const auto& [target, owner] : targets.folderOf)
      if (owner == folder) pending.push_back(target);
    // Starting with the folder's own targets already seen keeps them from being queued twice and
    // lets the walk end when links form a circle.
    std::set<std::string> seen(pending.begin(), pending.end());
    while (!pending.empty()) {
      const auto links = targets.linksOf.find(pending.back());
      pending.pop_back();
      if (links == targets.linksOf.end()) continue;
      for (const std::string& linked : links->second) {
        const auto owner = targets.folderOf.find(linked);
        if (owner == targets.folderOf.end() || !seen.insert(linked).second) continue;
        const bool otherRow = owner->second != folder && HasRow(table, owner->second);
        if (otherRow) folders.insert(owner->second);
        // Targets of the same folder, or of one without a row, are always walked through. If home
        // links app and app links audio, the direct walk stops at app and gives {app}, while the
        // full walk gives {app, audio}.
        if (!otherRow || throughOtherRows) pending.push_back(linked);
      }
    }
    return folders;
  };
  std::map<std::string, Links> out;
  for (const Layer& row : table) {
    const std::string folder(row.folder);
    out[folder] = {reach(folder, false), reach(folder, true)};
  }
  return out;
}

std::vector<std::string> TableAgainstLinks(const fs::path& root, const std::vector<Layer>& table) {
  const std::map<std::string, Links> linked = LinkedFolders(root, table);
  std::vector<std::string> out;
  for (const Layer& row : table) {
    const std::set<std::string> allowed(row.mayInclude.begin(), row.mayInclude.end());
    const Links& links = linked.at(std::string(row.folder));
    std::set<std::string> unlinked, unallowed;
    // An allowed folder may be reached through others, so this side uses `reached`. The next one
    // uses `direct`, as links further down are checked under the row of the folder that makes
    // them. Both need sorted input, which std::set provides.
    std::set_difference(allowed.begin(), allowed.end(), links.reached.begin(), links.reached.end(),
                        std::inserter(unlinked, unlinked.end()));
    std::set_difference(links.direct.begin(), links.direct.end(), allowed.begin(), allowed.end(),
                        std::inserter(unallowed, unallowed.end()));
    if (!unlinked.empty())
      out.push_back(std::string(row.folder) + ": the table allows " + Joined(unlinked) +
                    ", which its libraries do not link");
    if (!unallowed.empty())
      out.push_back(std::string(row.folder) + ": links " + Joined(unallowed) +
                    ", which the table does not allow");
  }
  return out;
}

}  // namespace layers
