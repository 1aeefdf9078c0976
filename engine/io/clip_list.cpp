#include "engine/io/clip_list.h"

#include <fstream>

namespace eng {

Result<ClipList> ReadClipList(const std::string& path) {
  std::ifstream in(path);
  if (!in) return Failure{"Missing sound list: " + path};
  ClipList list;
  std::string line;
  int row = 0;
  while (std::getline(in, line)) {
    ++row;
    if (row == 1 || line.empty()) continue;  // header
    if (line.back() == '\r') line.pop_back();
    const auto a = line.find('\t');
    const auto b = a == std::string::npos ? a : line.find('\t', a + 1);
    double seconds = -1;
    if (b != std::string::npos) {
      try {
        seconds = std::stod(line.substr(b + 1));
      } catch (...) {
        seconds = -1;
      }
    }
    if (b == std::string::npos || seconds < 0) {
      list.skippedRows.push_back("row " + std::to_string(row) + ": bad clip line");
      continue;
    }
    list.clips.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), seconds});
  }
  return list;
}

}  // namespace eng
