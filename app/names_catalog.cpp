/*
 * Turns tab-separated text into a catalog of names, or into a failure that gives the source, row
 * and field. Loading from disk first collects the whole file in memory, then takes the same path
 * as content passed in directly. That path splits the text into lines, matches the first against
 * the fixed header and hands each later one to AddName, which appends to the catalog. The first
 * problem ends the parse, and the count is compared after the last row. Texts seen so far live in
 * the reader, so each parse needs a fresh one.
 */
#include "app/names_catalog.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <fstream>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/core/utf8.h"

namespace {

// The order is part of the file format: the header must match it exactly, and AddName picks its
// fields by these positions.
constexpr std::array<std::string_view, 5> kColumns = {"number", "arabic", "transliteration",
                                                      "english", "malay"};
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool HasControlCharacter(std::string_view text) {
  for (const char c : text) {
    // Plain char may be signed; without the cast an Arabic lead byte such as 0xD8 would be
    // negative and count as below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

// Keeps empty parts, so n separators give n + 1 parts: "a\t\tb" gives "a", "" and "b", and an
// empty text gives one empty part. The parts point into `text`, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// Only plain digits: no sign, no spaces, no leading zero.
std::optional<int> ParsePlainNumber(std::string_view text) {
  // Nine digits at most, so the largest value, 999999999, fits a 32-bit int. A lone "0" passes
  // here and is left to the caller.
  if (text.empty() || text.size() > 9 || (text.size() > 1 && text.front() == '0')) {
    return std::nullopt;
  }
  int value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops happily at the first non-digit, so "12a" would read as 12 without the check
  // on `end`.
  if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

class CatalogReader {
 public:
  CatalogReader(const std::string& path, int expectedCount)
      : path_(path), expectedCount_(expectedCount) {}

  eng::Result<NamesCatalog> Read() {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return Fail(path_ + ": cannot open");
    // read() reports a failed read (a directory, an I/O error) as badbit; istreambuf_iterator would
    // throw instead.
    std::string content;
    std::array<char, 4096> buffer{};
    // The loop goes by the bytes received, not the stream state, because the last short read sets
    // failbit yet still delivers data: 5000 bytes arrive as 4096, 904, then 0.
    while (in.read(buffer.data(), buffer.size()), in.gcount() > 0) {
      content.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return Fail(path_ + ": cannot read");
    return Parse(content);
  }

  eng::Result<NamesCatalog> Parse(std::string_view content) {
    NamesCatalog catalog;
    // Just one trailing empty line is dropped, so a blank line before it is still reported. Empty
    // content keeps its single empty line, which CheckHeader reports as a missing header.
    std::vector<std::string_view> lines = Split(content, '\n');
    // A final line end is the norm, not an empty row.
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();

    for (std::size_t index = 0; index < lines.size(); ++index) {
      std::string_view line = lines[index];
      // Accepts CRLF line ends; a '\r' anywhere else in a name row fails as a control character.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      const int row = static_cast<int>(index) + 1;
      const std::string problem = row == 1 ? CheckHeader(line) : AddName(line, row, catalog);
      if (!problem.empty()) return Fail(path_ + ": row " + std::to_string(row) + ": " + problem);
    }

    // Reached after every row has passed, so a file with just a header ends here with 0 found.
    const auto found = static_cast<int>(catalog.names.size());
    if (found != expectedCount_) {
      return Fail(path_ + ": expected " + std::to_string(expectedCount_) + " names, found " +
                  std::to_string(found));
    }
    return catalog;
  }

 private:
  static eng::Failure Fail(std::string message) { return eng::Failure{std::move(message)}; }

  // Returns an empty text when the header is right, otherwise the problem. The byte order mark
  // goes first: it is valid UTF-8 and would otherwise show up as a first field that looks
  // identical to the expected one.
  static std::string CheckHeader(std::string_view line) {
    if (line.substr(0, kUtf8Bom.size()) == kUtf8Bom) return "header starts with a byte order mark";
    if (line.empty()) return "header is missing";
    if (!eng::IsValidUtf8(line)) return "header is not valid UTF-8";
    const std::vector<std::string_view> fields = Split(line, '\t');
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
      if (i >= fields.size()) return "header lacks field '" + std::string(kColumns[i]) + "'";
      if (fields[i] != kColumns[i]) {
        return "header field " + std::to_string(i + 1) + " is '" + std::string(fields[i]) +
               "', expected '" + std::string(kColumns[i]) + "'";
      }
    }
    if (fields.size() > kColumns.size()) {
      return "header has an extra field after '" + std::string(kColumns.back()) + "'";
    }
    return {};
  }

  // Returns an empty text once the name is appended, otherwise the problem. A failed row leaves
  // the catalog as it was, but may already have entered texts in seen_.
  std::string AddName(std::string_view line, int row, NamesCatalog& catalog) {
    if (line.empty()) return "line is empty";
    const std::vector<std::string_view> fields = Split(line, '\t');
    if (fields.size() < kColumns.size()) {
      // The field count is also the index of the first missing column: three fields give
      // kColumns[3], 'english'.
      return "field '" + std::string(kColumns[fields.size()]) + "' is missing";
    }
    if (fields.size() > kColumns.size()) {
      return "extra field after '" + std::string(kColumns.back()) + "'";
    }
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
      const std::string_view field = fields[i];
      const std::string name = "field '" + std::string(kColumns[i]) + "'";
      if (!eng::IsValidUtf8(field)) return name + " is not valid UTF-8";
      // Must come before the space check, since front() and back() need a non-empty field.
      if (field.empty()) return name + " is empty";
      if (HasControlCharacter(field)) return name + " contains a control character";
      if (field.front() == ' ' || field.back() == ' ') {
        return name + " has leading or trailing spaces";
      }
    }

    const std::optional<int> number = ParsePlainNumber(fields[0]);
    if (!number) {
      return "field 'number' is not a plain decimal number: '" + std::string(fields[0]) + "'";
    }
    // Numbers must run 1, 2, 3 without gaps or repeats, which keeps names[i].number == i + 1. With
    // 12 names stored, the next row must carry 13.
    const int expectedNumber = static_cast<int>(catalog.names.size()) + 1;
    if (*number != expectedNumber) {
      return "field 'number' is " + std::to_string(*number) + ", expected " +
             std::to_string(expectedNumber);
    }

    // The quiz shows several meanings side by side, so no two names may share any text.
    for (std::size_t i = 1; i < kColumns.size(); ++i) {
      // try_emplace leaves an existing entry alone, so on a repeat `previous` still holds the row
      // that had the text first. Texts are compared byte for byte.
      const auto [previous, inserted] = seen_[i].try_emplace(std::string(fields[i]), row);
      if (!inserted) {
        return "field '" + std::string(kColumns[i]) + "' repeats row " +
               std::to_string(previous->second) + ": '" + std::string(fields[i]) + "'";
      }
    }

    // The fields are views into the content, so the name takes its own copies before that content
    // goes away.
    DivineName name;
    name.number = *number;
    name.arabic = fields[1];
    name.transliteration = fields[2];
    name.english = fields[3];
    name.malay = fields[4];
    catalog.names.push_back(std::move(name));
    return {};
  }

  const std::string path_;
  const int expectedCount_;
  std::array<std::map<std::string, int>, kColumns.size()> seen_;  // text -> row, per column
};

}  // namespace

eng::Result<NamesCatalog> LoadNamesCatalog(const std::string& path, int expectedCount) {
  try {
    return CatalogReader(path, expectedCount).Read();
  } catch (...) {
    // Only allocation can throw here. The app must report it rather than die on start-up; the
    // fallback text is short enough not to allocate.
    try {
      return eng::Failure{path + ": cannot read"};
    } catch (...) {
      return eng::Failure{"cannot read"};
    }
  }
}

eng::Result<NamesCatalog> ParseNamesCatalog(std::string_view content, const std::string& name,
                                            int expectedCount) {
  return CatalogReader(name, expectedCount).Parse(content);
}
