#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "engine/io/date_time.h"
#include "engine/io/temp_file.h"

namespace eng {

// The calls by which a store changes its files. Tests put in ones that fail as a read-only
// folder or a full disk would, which folder permissions cannot do for root.
struct StoreFileCalls {
  Result<void> (*replace)(const std::string& path, std::string_view content) = ReplaceFile;
  int (*link)(const char* from, const char* to) = ::link;
  int (*rename)(const char* from, const char* to) = std::rename;
};

// Integers and texts by key, kept in one file. Every write reaches the disk atomically: a temp
// file in the same folder (created exclusively, mode 0600, never through a link) is written,
// flushed and fsynced, then renamed over the old file, then the folder is fsynced. Temp files
// that killed processes left behind are removed when a store opens.
//
// A missing file is an empty store. Only a regular file of at most kMaxStoreBytes is read. A
// file with bad lines keeps every good entry: the bad lines are dropped and named in one log
// line. A file that is damaged, unreadable, not ours (no header), not a regular file or too
// large, and a file with bad lines, is renamed aside to "<path>.damaged-<n>" (never over an
// earlier one) for a person to look at. If it cannot be moved aside, saving is refused for this
// run so that it is not overwritten.
//
// File: "vorn-prefs 1\n", then one "i\tkey\t123\n" or "s\tkey\ttext\n" line per entry in key
// order, with \\, \t, \n and \r escaped in keys and texts. Every line ends with "\n", so a
// last line cut short by a crash is recognised and dropped.
//
// Not thread-safe; meant for the engine's main thread.
class PrefsStore {
 public:
  using LogFn = std::function<void(const std::string&)>;

  // `path` is the full path of the store file (the app uses <data-dir>/prefs.txt). Loads at
  // once. The folder is created if missing.
  explicit PrefsStore(std::string path, LogFn log = {}, StoreFileCalls calls = {});
  // Saves what an earlier failed save left unsaved.
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  [[nodiscard]] bool HasKey(const std::string& key) const;
  // nullopt if missing or the stored value is a text that is not a 32-bit decimal integer.
  [[nodiscard]] std::optional<std::int32_t> GetIntIfPresent(const std::string& key) const;
  [[nodiscard]] std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0) const;
  // An int value reads as its decimal text.
  [[nodiscard]] std::string GetString(const std::string& key,
                                      const std::string& fallback = "") const;

  // Writes never throw for disk trouble: the value is kept in memory, lastError() says what
  // failed, and the next write (or Flush) tries to save everything again. An empty key is refused
  // with a log line.
  void SetInt(const std::string& key, std::int32_t value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);

  // Saves now if an earlier save failed (the app calls it when it quits); a missing folder is
  // made again.
  void Flush();

  // Date helpers over text keys: writes FormatDateText; reads with ParseDateText, a value that
  // does not parse counts as missing and yields `fallback`.
  void SetDate(const std::string& key, const LocalDateTime& value);
  [[nodiscard]] LocalDateTime GetDate(const std::string& key, const LocalDateTime& fallback,
                                      int currentOffsetMinutes) const;

  // For int entries `text` holds the decimal form too; for texts `intValue` is 0.
  struct Entry {
    bool isInt;
    std::int32_t intValue;
    std::string text;
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  // Everything, for the app's state dump, in key order.
  [[nodiscard]] const std::map<std::string, Entry>& entries() const;

  // Called after each accepted Set* (also when the value is unchanged), whether or not the disk
  // save succeeded; lastError() tells the latter.
  std::function<void(const std::string& key, const Entry& value)> onWrite;

  [[nodiscard]] const std::string& path() const;
  // Why the last save failed; empty if none has failed or a later save succeeded.
  [[nodiscard]] std::string lastError() const;

 private:
  void Load();
  void SetAside(const std::string& reason, const std::string& outcome = "starting empty");
  void Write(const std::string& key, Entry entry);
  void Save();
  void Log(const std::string& line) const;

  std::string path_;
  LogFn log_;
  StoreFileCalls calls_;
  std::map<std::string, Entry> entries_;
  std::string lastError_;
  bool dirty_ = false;         // memory holds changes the file lacks
  std::string saveBlockedBy_;  // non-empty: a damaged file we must not overwrite
};

// A store file larger than this is not ours and is not read.
constexpr std::size_t kMaxStoreBytes = 1 << 20;

// The file format, exposed for tests and tools.
[[nodiscard]] std::string SerializePrefs(const std::map<std::string, PrefsStore::Entry>& entries);

// What a file holds, line by line: a bad line is dropped and named, the good ones are kept. A
// file without our header (or cut short inside it) is not read at all: the failure says why.
struct PrefsContent {
  std::map<std::string, PrefsStore::Entry> entries;
  std::vector<std::string> droppedLines;  // "line 3: bad 32-bit integer"
};
[[nodiscard]] Result<PrefsContent> ReadPrefsContent(const std::string& content);

// Strict: any bad line is a failure, with a short reason naming the line.
[[nodiscard]] Result<std::map<std::string, PrefsStore::Entry>> ParsePrefs(
    const std::string& content);

}  // namespace eng
