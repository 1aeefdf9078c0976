/*
 * Reads a tab-separated sound list line by line into entries. A bad row is noted by number and
 * skipped, so one mistake doesn't cost the rest; only a list that cannot be opened is a failure.
 */
#include "engine/io/clip_list.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace eng {

namespace {

// A length in seconds when the whole field is one finite number, else -1.
double SecondsOf(const std::string& field) {
  if (field.empty()) return -1;
  errno = 0;
  char* end = nullptr;
  const double seconds = std::strtod(field.c_str(), &end);
  // The end must be reached, so "1.5s" or a fourth column makes the row bad.
  if (end != field.c_str() + field.size() || errno == ERANGE || !std::isfinite(seconds)) return -1;
  return seconds;
}

}  // namespace

Result<ClipList> ReadClipList(const std::string& path) {
  std::ifstream in(path);
  if (!in) return Failure{"Missing sound list: " + path};
  ClipList list;
  std::string line;
  int row = 0;
  while (std::getline(in, line)) {
    // Counts the header and blank lines too, so the number matches a text editor's.
    ++row;
    if (row == 1 || line.empty()) continue;  // header
    if (line.back() == '\r') line.pop_back();
    const auto a = line.find('\t');
    // Without a first tab, b is npos as well, and one test below covers both.
    const auto b = a == std::string::npos ? a : line.find('\t', a + 1);
    const double seconds = b == std::string::npos ? -1 : SecondsOf(line.substr(b + 1));
    if (b == std::string::npos || seconds < 0) {
      list.skippedRows.push_back("row " + std::to_string(row) + ": bad clip line");
      continue;
    }
    list.clips.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), seconds});
  }
  return list;
}

}  // namespace eng
