#pragma once
// What the build links: each folder's libraries and, through their links, the folders they
// reach, read from the CMakeLists.txt files, so the layer table can be held against it.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/layers/include_layers.h"

namespace layers {

// What the targets of each folder of the table link: the other folders of the table they name
// (`direct`), and those they reach through what those link in turn (`reached`). A target of a
// folder without a row (the engine's umbrella `vorn_engine`) stands for what it links.
struct Links {
  std::set<std::string> direct;
  std::set<std::string> reached;
};
std::map<std::string, Links> LinkedFolders(const std::filesystem::path& root,
                                           const std::vector<Layer>& table = kLayers);

// Where the table and the build differ, as "folder: what differs": a row allows a folder its
// libraries do not reach, or a folder's libraries link one its row does not allow. Empty when
// they say the same thing.
std::vector<std::string> TableAgainstLinks(const std::filesystem::path& root,
                                           const std::vector<Layer>& table = kLayers);

}  // namespace layers
