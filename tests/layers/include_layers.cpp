/*
 * Walks a source tree and reports the includes that the layer table does not allow. The walk
 * gathers the .h and .cpp files of product folders as paths relative to the root, then each one is
 * read line by line and its findings go into one shared list. Lines are matched as plain text, so
 * an include under an inactive #if counts too.
 */
#include "tests/layers/include_layers.h"

#include <algorithm>
#include <fstream>
#include <regex>

namespace layers {
namespace {

namespace fs = std::filesystem;

const Layer* RowOf(const std::vector<Layer>& table, std::string_view folder) {
  for (const Layer& l : table)
    if (l.folder == folder) return &l;
  return nullptr;
}

bool IsSource(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".cpp";
}

bool IsProduct(const fs::path& relative) {
  // Only the first part of the path decides, so "app/tests" still counts as product. The path must
  // not be empty, because begin() is dereferenced.
  const std::string top = relative.begin()->string();
  if (top.starts_with(".")) return false;
  return std::find(std::begin(kNotProduct), std::end(kNotProduct), top) == std::end(kNotProduct);
}

// Whether an include in angle brackets names one of our files (the build's include path is the
// root of the tree) rather than a system or library header.
bool NamesOurFile(const std::string& include, const std::vector<Layer>& table) {
  // Without a slash, find gives npos and substr returns the whole string, so <vector> equals its
  // own top and is taken for a system header. <engine/core/x.h> gives "engine", which starts
  // several rows.
  const std::string top = include.substr(0, include.find('/'));
  if (top == include) return false;
  for (const Layer& l : table)
    if (l.folder.substr(0, l.folder.find('/')) == top) return true;
  return std::find(std::begin(kNotProduct), std::end(kNotProduct), top) != std::end(kNotProduct);
}

// The folder an include names: "app/curtain.h" is in "app"; "curtain.h" is beside the includer.
std::string FolderOfInclude(const std::string& include, const std::string& includer) {
  const std::string::size_type slash = include.rfind('/');
  return slash == std::string::npos ? includer : include.substr(0, slash);
}

void CheckFile(const fs::path& root, const fs::path& relative, const std::vector<Layer>& table,
               std::vector<std::string>& out) {
  const std::string path = relative.generic_string();
  const std::string folder = relative.parent_path().generic_string();
  const Layer* row = RowOf(table, folder);
  if (!row) {
    out.push_back(path + ":1: folder '" + folder + "' has no row in the layer table");
    return;
  }
  static const std::regex kInclude(R"re(^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>))re");
  std::ifstream in(root / relative);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::smatch m;
    if (!std::regex_search(line, m, kInclude)) continue;
    const bool quoted = m[1].matched;
    const std::string include = quoted ? m[1] : m[2];
    // Quoted includes skip this filter, so a quoted path into a folder the row does not list is
    // reported even if that folder is not ours.
    if (!quoted && !NamesOurFile(include, table)) continue;
    const std::string target = FolderOfInclude(include, folder);
    if (target == folder) continue;
    const bool allowed =
        std::find(row->mayInclude.begin(), row->mayInclude.end(), target) != row->mayInclude.end();
    if (!allowed)
      out.push_back(path + ":" + std::to_string(number) + ": " + folder + " may not include " +
                    include);
  }
}

}  // namespace

std::vector<std::string> WrongWayIncludes(const fs::path& root, const std::vector<Layer>& table) {
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path relative = fs::relative(it->path(), root);
    if (it->is_directory() && !IsProduct(relative)) {
      // Must run before the loop's ++it, which would otherwise step into the folder.
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && IsSource(relative) && IsProduct(relative))
      files.push_back(relative);
  }
  std::sort(files.begin(), files.end());  // a stable report, whatever the directory order
  std::vector<std::string> out;
  for (const fs::path& f : files) CheckFile(root, f, table, out);
  return out;
}

}  // namespace layers
