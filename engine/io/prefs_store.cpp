/*
 * Holds preferences in memory as a sorted map and mirrors them to a text file, one escaped,
 * tab-separated entry per line under a header. Construction makes the folder, clears dead temp
 * files and loads; each accepted change then rewrites the whole file at once. The dirty flag stays
 * set until a save succeeds, so a later write, a flush or the destructor tries again. A damaged
 * file is moved aside and never overwritten, and if it cannot be moved, saving stays off for the
 * life of the store.
 */
#include "engine/io/prefs_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

#include "engine/io/regular_file.h"
#include "engine/io/temp_file.h"

namespace eng {

namespace {

// Compared as a whole line, so a file with any other number here is refused too.
constexpr std::string_view kHeader = "vorn-prefs 1";

std::string ErrnoText(int err) {
  return std::strerror(err);
}

// Accepts the whole field or nothing: "12x", "+5", " 5" and values beyond 32 bits all give
// nullopt.
std::optional<std::int32_t> ParseInt32(std::string_view text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Tabs separate fields and line ends separate entries, so neither may appear raw inside a key or a
// text. The backslash is doubled to keep the escapes unambiguous.
void AppendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
}

// Undoes AppendEscaped and accepts just the four escapes it writes; anything else fails the whole
// field.
Result<std::string> Unescape(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (c == '\r') {
      // The writer always escapes it; a raw one means the file was altered.
      return Failure{"raw carriage return"};
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    // Steps onto the escaped character, and the loop's own increment then passes it.
    if (++i == field.size()) return Failure{"backslash at end of field"};
    switch (field[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return Failure{"bad escape"};
    }
  }
  return out;
}

// A bare file name has no parent, so it stands for the current folder.
std::string FolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// The number is kept as text too, so GetString() on an integer entry gives its decimal form.
PrefsStore::Entry IntEntry(std::int32_t value) {
  return {true, value, std::to_string(value)};
}

PrefsStore::Entry TextEntry(const std::string& text) {
  return {false, 0, text};
}

}  // namespace

// The map is sorted by key, so equal entries give identical bytes. An integer 5 under "a" is
// written as i, tab, a, tab, 5.
std::string SerializePrefs(const std::map<std::string, PrefsStore::Entry>& entries) {
  std::string out;
  out += kHeader;
  out += '\n';
  for (const auto& [key, entry] : entries) {
    out += entry.isInt ? "i\t" : "s\t";
    AppendEscaped(out, key);
    out += '\t';
    if (entry.isInt) {
      out += std::to_string(entry.intValue);
    } else {
      AppendEscaped(out, entry.text);
    }
    out += '\n';
  }
  return out;
}

// Salvages what it can: a bad line is listed and skipped, while a bad or absent header fails the
// whole content.
Result<PrefsContent> ReadPrefsContent(const std::string& content) {
  PrefsContent result;
  std::string_view rest = content;
  int lineNo = 0;
  // Captures by reference, so each message carries the number of the line being read at that
  // moment.
  const auto drop = [&](const std::string& why) {
    result.droppedLines.push_back("line " + std::to_string(lineNo) + ": " + why);
  };
  while (!rest.empty()) {
    ++lineNo;
    const std::size_t eol = rest.find('\n');
    std::string_view line = rest.substr(0, eol);
    // The line is consumed here, before any check, so each `continue` below moves on and the loop
    // ends.
    rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 1);
    if (lineNo == 1) {
      // Without our header this is not a store we wrote (or one of a later version): nothing in
      // it can be trusted line by line.
      if (line == kHeader && eol != std::string_view::npos) continue;
      // The right header with a carriage return points to changed line ends, not to a foreign
      // file. It is listed as damage and the reading goes on, so lines that are still intact can
      // be kept.
      if (line.size() == kHeader.size() + 1 && line.substr(0, kHeader.size()) == kHeader &&
          line.back() == '\r') {
        drop("raw carriage return");
        continue;
      }
      return Failure{eol == std::string_view::npos && line == kHeader
                         ? "line 1: cut short (no line end)"
                         : "line 1: bad header"};
    }
    // Even a line that looks complete is dropped: a value of 12 may be the start of 120.
    if (eol == std::string_view::npos) {
      drop("cut short (no line end)");
      break;
    }
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) {
      drop("missing fields");
      continue;
    }
    const std::string_view type = line.substr(0, tab1);
    const std::string_view rawKey = line.substr(tab1 + 1, tab2 - tab1 - 1);
    const std::string_view rawValue = line.substr(tab2 + 1);
    // The writer escapes tabs inside values, so a third raw one cannot come from it.
    if (rawValue.find('\t') != std::string_view::npos) {
      drop("too many fields");
      continue;
    }
    if (type != "i" && type != "s") {
      drop("bad type letter");
      continue;
    }
    Result<std::string> unescapedKey = Unescape(rawKey);
    if (!unescapedKey) {
      drop("key: " + unescapedKey.error());
      continue;
    }
    std::string key = std::move(unescapedKey).value();
    if (key.empty()) {
      drop("empty key");
      continue;
    }
    PrefsStore::Entry entry;
    if (type == "i") {
      const auto value = ParseInt32(rawValue);
      if (!value) {
        drop(rawValue.find('\r') != std::string_view::npos ? "raw carriage return"
                                                           : "bad 32-bit integer");
        continue;
      }
      entry = IntEntry(*value);
    } else {
      const Result<std::string> text = Unescape(rawValue);
      if (!text) {
        drop("text: " + text.error());
        continue;
      }
      entry = TextEntry(*text);
    }
    // The first of two entries for one key is the one the writer meant; the other is damage.
    if (!result.entries.emplace(std::move(key), std::move(entry)).second) drop("repeated key");
  }
  // Only empty content gets here without having read a line.
  if (lineNo == 0) return Failure{"missing header"};
  return result;
}

// The strict form of ReadPrefsContent: the first dropped line makes the whole content a failure.
Result<std::map<std::string, PrefsStore::Entry>> ParsePrefs(const std::string& content) {
  Result<PrefsContent> read = ReadPrefsContent(content);
  if (!read) return Failure{read.error()};
  if (!read->droppedLines.empty()) return Failure{read->droppedLines.front()};
  return std::move(read->entries);
}

PrefsStore::PrefsStore(std::string path, LogFn log, StoreFileCalls calls)
    : path_(std::move(path)), log_(std::move(log)), calls_(calls) {
  const std::string folder = FolderOf(path_);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) Log("prefs: cannot create folder " + folder + ": " + ec.message());
  // A save cut short by a kill leaves its temp file.
  RemoveDeadTempFiles(path_);
  Load();
}

// Starts from an empty map. A missing file is a normal first start and leaves no log line; the
// other failures move the file aside, so the next save cannot overwrite it.
void PrefsStore::Load() {
  std::string content;
  int err = 0;
  switch (ReadRegularFile(path_, kMaxStoreBytes, content, err)) {
    case RegularFileRead::Missing:
      return;
    case RegularFileRead::Failed:
      SetAside("cannot be read (" + ErrnoText(err) + ")");
      return;
    case RegularFileRead::NotRegular:
      SetAside("is not a regular file");
      return;
    case RegularFileRead::TooLarge:
      SetAside("is larger than " + std::to_string(kMaxStoreBytes) + " bytes");
      return;
    case RegularFileRead::Ok:
      break;
  }
  if (content.empty()) {
    // A crash can leave a 0-byte file on some filesystems; nothing to recover, but keep it.
    SetAside("is empty (0 bytes)");
    return;
  }
  Result<PrefsContent> parsed = ReadPrefsContent(content);
  if (!parsed) {
    SetAside("is damaged (" + parsed.error() + ")");
    return;
  }
  PrefsContent& read = *parsed;
  entries_ = std::move(read.entries);
  if (read.droppedLines.empty()) return;
  std::string dropped;
  // Keeps the log line short for a badly damaged file; the rest are only counted.
  constexpr std::size_t kListed = 10;
  for (std::size_t i = 0; i < read.droppedLines.size() && i < kListed; ++i) {
    if (i > 0) dropped += "; ";
    dropped += read.droppedLines[i];
  }
  if (read.droppedLines.size() > kListed)
    dropped += "; and " + std::to_string(read.droppedLines.size() - kListed) + " more";
  const std::size_t kept = entries_.size();
  // The original goes aside before the good entries are saved, so the dropped lines can still be
  // found in it.
  SetAside("has bad lines, dropped (" + dropped + "), kept " + std::to_string(kept) + " entr" +
               (kept == 1 ? "y" : "ies"),
           "keeping the rest");
  // The file now holds only the good entries, so the next start reads them cleanly.
  if (kept == 0 || !saveBlockedBy_.empty()) return;
  // Marks the entries as unsaved, so if this save fails a later write or flush repeats it.
  dirty_ = true;
  Save();
}

// Moves the file to the first free name of the form "<path>.damaged-1", "-2" and so on. If that
// fails, saves are blocked, because a save would replace the one copy of the damaged data.
void PrefsStore::SetAside(const std::string& reason, const std::string& outcome) {
  constexpr int kMaxTries = 100000;
  int lastErr = 0;
  for (int n = 1; n <= kMaxTries; ++n) {
    const std::string dest = path_ + ".damaged-" + std::to_string(n);
    // link() fails on an existing name, so an earlier damaged file is never replaced.
    if (calls_.link(path_.c_str(), dest.c_str()) == 0) {
      ::unlink(path_.c_str());
    } else if (errno == EEXIST) {
      continue;
    } else {
      // No hard links here (some filesystems, or a folder in the way): check, then rename.
      struct stat st {};
      // lstat() doesn't follow links, so a link that points nowhere still counts as a name in use.
      if (::lstat(dest.c_str(), &st) == 0) continue;
      if (calls_.rename(path_.c_str(), dest.c_str()) != 0) {
        lastErr = errno;
        break;
      }
    }
    SyncFolder(FolderOf(path_));
    Log("prefs: " + path_ + " " + reason + "; moved aside to " + dest + "; " + outcome);
    return;
  }
  // Save() checks this text first and reports it as the reason. With no system error recorded, the
  // loop ran out of names.
  saveBlockedBy_ = "damaged " + path_ + " could not be moved aside (" +
                   (lastErr != 0 ? ErrnoText(lastErr) : std::string("no free name")) + ")";
  Log("prefs: " + path_ + " " + reason + "; could not move it aside (" +
      (lastErr != 0 ? ErrnoText(lastErr) : std::string("no free name")) + "); " + outcome +
      " and not saving, to keep it");
}

// Writes all entries, not just the changed one. On failure the dirty flag is left set and the
// reason is kept in lastError_.
void PrefsStore::Save() {
  const auto fail = [this](const std::string& why) {
    lastError_ = "cannot save " + path_ + ": " + why;
    Log("prefs: " + lastError_);
  };
  if (!saveBlockedBy_.empty()) {
    fail(saveBlockedBy_);
    return;
  }
  // The folder may have been removed while the app runs: make it again rather than lose the
  // store for the rest of the run.
  const std::string folder = FolderOf(path_);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) std::filesystem::create_directories(folder, ec);
  if (const Result<void> saved = calls_.replace(path_, SerializePrefs(entries_)); !saved) {
    fail(saved.error());
    return;
  }
  // Reached only after the file was replaced, so an old error goes away with the first save that
  // works.
  lastError_.clear();
  dirty_ = false;
}

void PrefsStore::Flush() {
  if (dirty_) Save();
}

// The last chance for entries whose save failed. It may call the log function, so whatever that
// function uses must outlive the store.
PrefsStore::~PrefsStore() {
  Flush();
}

void PrefsStore::Log(const std::string& line) const {
  if (log_) log_(line);
}

// The common path of the setters. The map is updated before the save, so readers see the new value
// even when the disk refuses it.
void PrefsStore::Write(const std::string& key, Entry entry) {
  if (key.empty()) {
    Log("prefs: refused a write with an empty key");
    return;
  }
  // Writing the value already held leaves the dirty flag alone and so normally costs no disk
  // access.
  const auto it = entries_.find(key);
  if (it == entries_.end()) {
    entries_.emplace(key, entry);
    dirty_ = true;
  } else if (!(it->second == entry)) {
    it->second = entry;
    dirty_ = true;
  }
  // An unchanged value still saves if an earlier save failed.
  if (dirty_) Save();
  // Called for unchanged values and after failed saves too; only an empty key returns before it.
  if (onWrite) onWrite(key, entry);
}

bool PrefsStore::HasKey(const std::string& key) const {
  return entries_.count(key) != 0;
}

std::optional<std::int32_t> PrefsStore::GetIntIfPresent(const std::string& key) const {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  if (it->second.isInt) return it->second.intValue;
  // A text entry still counts if all of it is a number: "42" gives 42, "4x" gives nullopt.
  return ParseInt32(it->second.text);
}

std::int32_t PrefsStore::GetInt(const std::string& key, std::int32_t fallback) const {
  return GetIntIfPresent(key).value_or(fallback);
}

std::string PrefsStore::GetString(const std::string& key, const std::string& fallback) const {
  const auto it = entries_.find(key);
  // The fallback is for absent keys only; a stored empty text is returned as it is.
  return it == entries_.end() ? fallback : it->second.text;
}

void PrefsStore::SetInt(const std::string& key, std::int32_t value) {
  Write(key, IntEntry(value));
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
  Write(key, TextEntry(value));
}

void PrefsStore::DeleteKey(const std::string& key) {
  // Deleting an absent key changes nothing, yet the next line still retries an earlier failed
  // save. Unlike Write(), a deletion doesn't call onWrite.
  if (entries_.erase(key) != 0) dirty_ = true;
  if (dirty_) Save();
}

// Dates are ordinary text entries, so they share the escaping, the saving and the onWrite call of
// SetString().
void PrefsStore::SetDate(const std::string& key, const LocalDateTime& value) {
  SetString(key, FormatDateText(value));
}

LocalDateTime PrefsStore::GetDate(const std::string& key, const LocalDateTime& fallback,
                                  int currentOffsetMinutes) const {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return fallback;
  // Text that is not a full date, such as an integer entry's "42", gives the fallback.
  return ParseDateText(it->second.text, currentOffsetMinutes).value_or(fallback);
}

// A reference to the live map, so later writes and deletions show through it.
const std::map<std::string, PrefsStore::Entry>& PrefsStore::entries() const {
  return entries_;
}

const std::string& PrefsStore::path() const {
  return path_;
}

// Empty until a save fails, and again once one succeeds.
std::string PrefsStore::lastError() const {
  return lastError_;
}

}  // namespace eng
