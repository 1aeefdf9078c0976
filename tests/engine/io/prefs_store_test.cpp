/*
 * Runs the preference store against real files in a fresh temporary folder. A typical test writes
 * through one store, or plants a file by hand, then opens another store on the same path and
 * compares values, log lines and the names left in the folder. The fixture's path and log are
 * shared by the stores a test opens, so the order of opening and writing matters. Failing disks
 * are played either by a folder planted at the temp file's name or by replacement file calls.
 * Damaged files are expected to be moved or copied aside, never lost.
 */
#include "engine/io/prefs_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Binary, so that carriage returns and nul bytes compare exactly. A file that cannot be opened
// reads as empty, so presence has to be checked separately.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream closes on return, so a store opened next sees all the bytes. The folder has to exist
// already.
void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Directory order is unspecified; sorting lets tests compare the whole list.
std::vector<std::string> FileNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Has to match the name the store gives its own temp file. Tests plant things here to block or
// divert a save, and under another name they would block nothing.
std::string OwnTempName() {
  return "prefs.txt.tmp-" + std::to_string(::getpid());
}

// What a read-only folder answers every change of a file in it; folder permissions do not
// bind root, and the tests run as root too.
int Refused(const char*, const char*) {
  // Set as the system calls would, since the -1 alone does not tell the reason.
  errno = EACCES;
  return -1;
}
// Saves go through replace, and moving a damaged file aside goes through link and rename. All
// three fail here; a test can restore one of them to separate the two paths.
const StoreFileCalls kReadOnlyFolder{
    .replace = [](const std::string& path, std::string_view) -> Result<void> {
      return Failure{"create " + OwnTempPath(path) + ": " + std::strerror(EACCES)};
    },
    .link = Refused,
    .rename = Refused};

// A fresh folder per test, and the store's log lines.
class PrefsStoreTest : public testing::Test {
 protected:
  // Reads path_ at the time of the call, so a test may point it elsewhere first. The logger holds
  // this fixture, so the store must not outlive the test.
  PrefsStore Open(StoreFileCalls calls = {}) {
    return PrefsStore(
        path_, [this](const std::string& line) { log_.push_back(line); }, calls);
  }

  // Declared first because the two paths below are initialised from it.
  testsupport::TempDir tmp_{"prefs-test"};
  fs::path dir_ = tmp_.path();
  std::string path_ = tmp_.file("prefs.txt");
  // Collects from every store opened in the test; clear it before counting the lines of a later
  // one.
  std::vector<std::string> log_;
};

TEST_F(PrefsStoreTest, MissingFileIsAnEmptyStoreWithoutComplaint) {
  PrefsStore store = Open();
  EXPECT_TRUE(store.entries().empty());
  EXPECT_FALSE(store.HasKey("isVoiceOver"));
  EXPECT_EQ(store.GetInt("isVoiceOver"), 0);
  EXPECT_EQ(store.GetInt("isVoiceOver", 7), 7);
  EXPECT_EQ(store.GetString("name", "none"), "none");
  EXPECT_TRUE(log_.empty());
  EXPECT_FALSE(fs::exists(path_));  // reading alone writes nothing
}

TEST_F(PrefsStoreTest, CreatesAMissingFolder) {
  // Two levels are missing, so creating just the last folder would not do.
  path_ = (dir_ / "a" / "b" / "prefs.txt").string();
  PrefsStore store = Open();
  store.SetInt("RatingCyclePopup", 1);
  EXPECT_EQ(store.lastError(), "");
  EXPECT_TRUE(fs::is_regular_file(path_));
}

TEST_F(PrefsStoreTest, ValuesSurviveANewStoreOnTheSamePath) {
  {
    PrefsStore store = Open();
    store.SetInt("isBackgroundMusic", 1);
    // The smallest int, written as a subtraction because 2147483648 by itself does not fit an int.
    store.SetInt("TotalActivityTime", -2147483647 - 1);
    store.SetInt("big", 2147483647);
    store.SetString("note", "hello");
    store.SetInt("note2", 5);
    store.DeleteKey("note2");
  }
  PrefsStore again = Open();
  EXPECT_EQ(again.GetInt("isBackgroundMusic"), 1);
  EXPECT_EQ(again.GetInt("TotalActivityTime"), -2147483647 - 1);
  EXPECT_EQ(again.GetInt("big"), 2147483647);
  EXPECT_EQ(again.GetString("note"), "hello");
  EXPECT_FALSE(again.HasKey("note2"));
  std::vector<std::string> keys;
  // The keys come out in byte order, not in order of writing, so the capital T sorts before the
  // small letters.
  for (const auto& [key, entry] : again.entries()) keys.push_back(key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"TotalActivityTime", "big", "isBackgroundMusic", "note"}));
  EXPECT_TRUE(log_.empty());
}

TEST_F(PrefsStoreTest, FileIsTheDocumentedTextForm) {
  PrefsStore store = Open();
  store.SetString("DateInitialized", "a\tb\\c\nd\re");
  store.SetInt("RatingCyclePopup", 7);
  // Tab, backslash, newline and carriage return are escaped in values, which leaves raw tabs and
  // newlines free to separate fields and lines.
  EXPECT_EQ(ReadFile(path_),
            "vorn-prefs 1\n"
            "s\tDateInitialized\ta\\tb\\\\c\\nd\\re\n"
            "i\tRatingCyclePopup\t7\n");
}

TEST_F(PrefsStoreTest, AwkwardTextsAndKeysRoundTrip) {
  // A backslash followed by t has to come back as those two characters: the escaped backslash must
  // be consumed as a pair before the t is looked at. The nul text needs an explicit length, or it
  // would end at the nul.
  const std::vector<std::string> texts = {
      "",
      "tab\there",
      "line\nbreak",
      "cr\rlf\r\n",
      "back\\slash\\",
      "\\t is not a tab",
      "\\",
      "ٱلرَّحْمَٰنُ",  // Arabic with diacritics
      "Yang Maha Pemurah — 🌙",
      std::string("nul\0inside", 10),
      "\x01\x7f control bytes",
  };
  // Appending rather than `"k" + std::to_string(i)`, which GCC 12 at -O3 misreads as an overlapping
  // copy.
  const auto numbered = [](const char* prefix, std::size_t i) {
    std::string s = prefix;
    s += std::to_string(i);
    return s;
  };
  {
    PrefsStore store = Open();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      store.SetString(numbered("k", i), texts[i]);
      store.SetString(texts[i] + "#key", numbered("v", i));  // also as keys
    }
    ASSERT_EQ(store.lastError(), "");
  }
  PrefsStore again = Open();
  EXPECT_TRUE(log_.empty()) << log_.front();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // The fallback tells a stored empty text from a key that was lost.
    EXPECT_EQ(again.GetString("k" + std::to_string(i), "<missing>"), texts[i]) << i;
    EXPECT_EQ(again.GetString(texts[i] + "#key"), "v" + std::to_string(i)) << i;
  }
}

TEST_F(PrefsStoreTest, IntsAndTextsReadAcrossTypes) {
  PrefsStore store = Open();
  store.SetInt("n", -123);
  store.SetString("t42", "42");
  store.SetString("tneg", "-7");
  store.SetString("word", "abc");
  store.SetString("empty", "");
  // One more than the largest int: it has to be refused, not wrapped round or capped.
  store.SetString("overflow", "2147483648");
  store.SetString("spaced", " 1");
  store.SetString("plus", "+1");
  store.SetString("float", "1.5");

  EXPECT_EQ(store.GetString("n"), "-123");
  EXPECT_EQ(store.GetIntIfPresent("n"), -123);
  EXPECT_EQ(store.GetIntIfPresent("t42"), 42);
  EXPECT_EQ(store.GetIntIfPresent("tneg"), -7);
  // A text counts as an integer only if all of it is one, so a leading space or plus sign is
  // refused. GetInt then gives the caller's default, just as for a missing key.
  for (const char* key : {"word", "empty", "overflow", "spaced", "plus", "float", "missing"}) {
    EXPECT_EQ(store.GetIntIfPresent(key), std::nullopt) << key;
    EXPECT_EQ(store.GetInt(key, 99), 99) << key;
  }
  EXPECT_TRUE(store.HasKey("word"));  // present, just not an integer

  // A key changes type with the last write.
  store.SetString("n", "now text");
  // Reading across types leaves the stored type alone; only a write changes it.
  EXPECT_FALSE(store.entries().at("n").isInt);
  store.SetInt("word", 3);
  EXPECT_TRUE(store.entries().at("word").isInt);
  PrefsStore again = Open();
  EXPECT_EQ(again.GetString("n"), "now text");
  EXPECT_EQ(again.GetIntIfPresent("word"), 3);
}

TEST_F(PrefsStoreTest, EmptyKeyIsRefusedAndNeverReachesTheFile) {
  PrefsStore store = Open();
  int writes = 0;
  store.onWrite = [&](const std::string&, const PrefsStore::Entry&) { ++writes; };
  store.SetInt("", 1);
  store.SetString("", "x");
  EXPECT_FALSE(store.HasKey(""));
  EXPECT_EQ(writes, 0);
  // One line for each refused write, so the refusal does not pass unseen.
  EXPECT_EQ(log_.size(), 2u);
  store.SetInt("ok", 1);
  PrefsStore again = Open();
  // Only the key ok is there, so the refused writes did not slip in with the next save.
  EXPECT_EQ(again.entries().size(), 1u);
}

TEST_F(PrefsStoreTest, OnWriteSeesEveryWriteAsText) {
  PrefsStore store = Open();
  std::vector<std::pair<std::string, PrefsStore::Entry>> seen;
  store.onWrite = [&](const std::string& key, const PrefsStore::Entry& e) {
    seen.emplace_back(key, e);
  };
  store.SetInt("isVoiceOver", 1);
  store.SetInt("isVoiceOver", 1);  // unchanged: still reported
  store.SetString("s", "v");
  store.DeleteKey("s");  // not a write
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].first, "isVoiceOver");
  // An entry holds the integer flag, the number and the text; an integer carries its text form
  // too, and a text leaves the number 0.
  EXPECT_EQ(seen[0].second, (PrefsStore::Entry{true, 1, "1"}));
  EXPECT_EQ(seen[1].second, (PrefsStore::Entry{true, 1, "1"}));
  EXPECT_EQ(seen[2].second, (PrefsStore::Entry{false, 0, "v"}));
}

TEST_F(PrefsStoreTest, UnchangedValueSkipsTheDisk) {
  PrefsStore store = Open();
  store.SetInt("isVoiceOver", 1);
  // Any save from now on would fail, so a clean lastError shows none was tried.
  fs::create_directory(dir_ / OwnTempName());
  store.SetInt("isVoiceOver", 1);
  EXPECT_EQ(store.lastError(), "");
  // A changed value does try the disk and fails, which proves that the planted folder blocks saves
  // and that the clean result above meant something.
  store.SetInt("isVoiceOver", 0);
  EXPECT_NE(store.lastError(), "");
}

TEST_F(PrefsStoreTest, NoTempFileIsLeftBehind) {
  PrefsStore store = Open();
  // The values differ, so there is a save on every turn; repeating one value would skip the disk.
  for (int i = 0; i < 5; ++i) store.SetInt("n", i);
  EXPECT_EQ(FileNames(dir_), (std::vector<std::string>{"prefs.txt"}));
}

TEST_F(PrefsStoreTest, FailedSaveKeepsTheOldFileAndTheValueInMemory) {
  {
    PrefsStore store = Open();
    store.SetInt("RatingCyclePopup", 1);
  }
  const std::string before = ReadFile(path_);
  PrefsStore store = Open();
  // A folder where the temp file must go makes every save fail, even for root.
  fs::create_directory(dir_ / OwnTempName());
  // A failed save is reported through lastError and the log and does not throw, so callers can go
  // on with the value in memory.
  EXPECT_NO_THROW(store.SetInt("RatingCyclePopup", 7));
  EXPECT_NO_THROW(store.SetString("DateInitialized", "x"));
  EXPECT_EQ(store.GetInt("RatingCyclePopup"), 7);
  EXPECT_NE(store.lastError().find(path_), std::string::npos) << store.lastError();
  EXPECT_EQ(log_.size(), 2u);  // one line per failed save
  EXPECT_EQ(ReadFile(path_), before);
  // A new store sees only the disk, where the old 1 still stands while the first store holds 7.
  EXPECT_EQ(Open().GetInt("RatingCyclePopup"), 1);

  // Once the disk works again, the next write saves everything, even an unchanged value.
  fs::remove(dir_ / OwnTempName());
  // 7 is already in memory and would normally skip the disk. After a failed save it has to be
  // written all the same, and the date that failed along with it goes out too.
  store.SetInt("RatingCyclePopup", 7);
  EXPECT_EQ(store.lastError(), "");
  PrefsStore again = Open();
  EXPECT_EQ(again.GetInt("RatingCyclePopup"), 7);
  EXPECT_EQ(again.GetString("DateInitialized"), "x");
}

TEST_F(PrefsStoreTest, SaveIntoReadOnlyFolderKeepsTheOldFile) {
  {
    PrefsStore store = Open();
    store.SetInt("isBackgroundMusic", 0);
  }
  const std::string before = ReadFile(path_);
  // Only this second store gets the refusing calls; the first needed working ones to put down the
  // old file.
  PrefsStore store = Open(kReadOnlyFolder);
  store.SetInt("isBackgroundMusic", 1);
  EXPECT_NE(store.lastError(), "");
  EXPECT_EQ(store.GetInt("isBackgroundMusic"), 1);
  EXPECT_EQ(ReadFile(path_), before);
}

TEST_F(PrefsStoreTest, FolderThatCannotExistFailsQuietly) {
  // A plain file where a folder is needed makes creating the folder fail, even for root.
  WriteFile(dir_ / "file", "not a folder");
  path_ = (dir_ / "file" / "prefs.txt").string();
  PrefsStore store = Open();
  EXPECT_NO_THROW(store.SetInt("k", 1));
  EXPECT_EQ(store.GetInt("k"), 1);
  EXPECT_NE(store.lastError(), "");
  EXPECT_EQ(ReadFile(dir_ / "file"), "not a folder");
}

TEST_F(PrefsStoreTest, LeftoverTempFilesOfDeadProcessesAreRemovedAtTheNextStart) {
  {
    PrefsStore store = Open();
    store.SetInt("TotalActivityTime", 120);
  }
  const std::string good = ReadFile(path_);
  // Processes killed mid-save leave their half-written temp files behind. Our own pid may be
  // that of a dead process too; a live process's temp file may be a save in progress.
  pid_t dead = ::fork();
  // Leaving by _exit skips the exit handlers and the buffered output copied from the test. The
  // wait that follows reaps the child, as an unreaped pid still counts as existing.
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  // The parent process is a handy pid that is in use while the test runs.
  const std::string live = "prefs.txt.tmp-" + std::to_string(::getppid());
  // The planted text says 9 where the good file says 120, so a store that took up a leftover would
  // show it.
  for (const std::string& name : {"prefs.txt.tmp-" + std::to_string(dead), OwnTempName(), live})
    WriteFile(dir_ / name, "vorn-prefs 1\ni\tTotalActivityTime\t9");
  // Only the store's own name followed by a number marks a leftover; this suffix is not a number,
  // and the next file belongs to another store name.
  WriteFile(dir_ / "prefs.txt.tmp-notapid", "someone else's");
  WriteFile(dir_ / "other.txt.tmp-1", "someone else's");

  PrefsStore store = Open();
  EXPECT_EQ(store.GetInt("TotalActivityTime"), 120);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(ReadFile(path_), good);
  std::vector<std::string> left = {"other.txt.tmp-1", live, "prefs.txt", "prefs.txt.tmp-notapid"};
  // Sorted to match FileNames, since the list above is not in byte order.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(FileNames(dir_), left);
  store.SetInt("TotalActivityTime", 130);
  EXPECT_EQ(store.lastError(), "");
  EXPECT_EQ(Open().GetInt("TotalActivityTime"), 130);
}

// A link planted at the temp name must not redirect the save, and only the owner reads the file.
TEST_F(PrefsStoreTest, TempFileIsCreatedAfreshNotThroughALink) {
  const fs::path victim = dir_ / "victim.txt";
  WriteFile(victim, "precious");
  PrefsStore store = Open();
  fs::create_symlink(victim, dir_ / OwnTempName());
  // Written through the link, this save would land in victim.txt, and a rename would then leave
  // path_ itself a link. The checks below rule out both.
  store.SetInt("isBackgroundMusic", 1);
  EXPECT_EQ(store.lastError(), "");
  EXPECT_EQ(ReadFile(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(path_));
  EXPECT_EQ(Open().GetIntIfPresent("isBackgroundMusic"), 1);
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  // The mask drops the file type and keeps the permission bits: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The leftover is 10,000 bytes, far longer than the new store, so writing over it without emptying
// it first would leave a tail of x.
TEST_F(PrefsStoreTest, LeftoverTempFileWithOurOwnNameIsReplaced) {
  // A dead process may have had the pid this one has now.
  WriteFile(dir_ / OwnTempName(), std::string(10000, 'x'));
  PrefsStore store = Open();
  store.SetString("k", "v");
  EXPECT_EQ(store.lastError(), "");
  EXPECT_EQ(FileNames(dir_), (std::vector<std::string>{"prefs.txt"}));
  EXPECT_EQ(Open().GetString("k"), "v");
}

struct DamagedCase {
  // Becomes part of the test's name, so letters and digits only.
  const char* name;
  // A std::string because a case may contain nul bytes, which would end a C string early.
  std::string bytes;
};

// WithParamInterface adds the parameter to the existing fixture, which keeps Open, path_ and log_
// available to these tests.
class DamagedFileTest : public PrefsStoreTest, public testing::WithParamInterface<DamagedCase> {};

// A file that is not a store of ours at all: nothing in it is read.
TEST_P(DamagedFileTest, IsSetAsideUntouchedAndTheStoreStartsEmpty) {
  const std::string& bytes = GetParam().bytes;
  WriteFile(path_, bytes);
  const std::string aside = path_ + ".damaged-1";

  PrefsStore store = Open();
  EXPECT_TRUE(store.entries().empty());
  // The file was moved, not copied, which frees the name for the next save.
  EXPECT_FALSE(fs::exists(path_));
  EXPECT_EQ(ReadFile(aside), bytes);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find(path_), std::string::npos) << log_[0];
  EXPECT_NE(log_[0].find(aside), std::string::npos) << log_[0];

  // The store works normally afterwards and leaves the damaged file alone.
  store.SetInt("isVoiceOver", 0);
  EXPECT_EQ(store.lastError(), "");
  EXPECT_EQ(ReadFile(aside), bytes);
  EXPECT_EQ(Open().GetIntIfPresent("isVoiceOver"), 0);
}

std::string PrintCaseName(const testing::TestParamInfo<DamagedCase>& info) {
  return info.param.name;
}

// An empty file is damaged, whereas a missing one is a normal first start. The header has to match
// exactly, line end included, so Windows line ends throughout lose the whole file, while one on an
// entry line costs only that line.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFileTest,
    testing::Values(DamagedCase{"ZeroBytes", ""}, DamagedCase{"BadHeader", "prefs 1\ni\ta\t1\n"},
                    DamagedCase{"FutureVersion", "vorn-prefs 2\ni\ta\t1\n"},
                    DamagedCase{"HeaderOnlyNoLineEnd", "vorn-prefs 1"},
                    DamagedCase{"WindowsLineEndsThroughout", "vorn-prefs 1\r\ni\ta\t1\r\n"},
                    DamagedCase{"BinaryJunk", std::string("\x7f"
                                                          "ELF\x02\x01\x01\0\0\0\xff\xfe\n\x80",
                                                          14)}),
    PrintCaseName);

struct BadLineCase {
  const char* name;
  std::string line;    // the bad line, third in the file, without its line end
  const char* reason;  // as the log names it
};

class BadLineTest : public PrefsStoreTest, public testing::WithParamInterface<BadLineCase> {};

// One bad line loses only itself: a parent's "music off" before it and the date after it stay.
TEST_P(BadLineTest, LosesOnlyItselfAndTheFileIsSetAsideForAPerson) {
  // Good entries stand on both sides, so the test shows that reading goes on after the bad line as
  // well as keeping what came before.
  const std::string bytes = "vorn-prefs 1\ni\tisBackgroundMusic\t1\n" + GetParam().line +
                            "\ns\tDateInitialized\t2026-03-14T09:30:00.0000000+08:00\n";
  WriteFile(path_, bytes);
  const std::string aside = path_ + ".damaged-1";

  PrefsStore store = Open();
  // In the repeated-key case the bad line says 0 for this key, so the first value wins.
  EXPECT_EQ(store.GetIntIfPresent("isBackgroundMusic"), 1);
  EXPECT_EQ(store.GetString("DateInitialized"), "2026-03-14T09:30:00.0000000+08:00");
  EXPECT_EQ(store.entries().size(), 2u);
  // Set aside with the bad line still in it, so what was dropped can be looked up by hand.
  EXPECT_EQ(ReadFile(aside), bytes);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("line 3: " + std::string(GetParam().reason)), std::string::npos)
      << log_[0];
  EXPECT_NE(log_[0].find(aside), std::string::npos) << log_[0];

  // The store file now holds the good entries, cleanly, for the next start.
  log_.clear();
  PrefsStore again = Open();
  // The second start finds the same entries and no complaint, so the bad line is reported once and
  // not at each start.
  EXPECT_EQ(again.entries(), store.entries());
  EXPECT_TRUE(log_.empty()) << log_[0];
}

// The integer cases sit one step past the limits, at 2147483648 and -2147483649. The reasons key:
// and text: name the field with the bad escape, and a blank line counts as bad here instead of
// being passed over.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadLineTest,
    testing::Values(BadLineCase{"WindowsLineEnd", "i\tisVoiceOver\t1\r", "raw carriage return"},
                    BadLineCase{"PlusSign", "i\tisVoiceOver\t+1", "bad 32-bit integer"},
                    BadLineCase{"IntTooBig", "i\tisVoiceOver\t99999999999", "bad 32-bit integer"},
                    BadLineCase{"IntJustTooBig", "i\ta\t2147483648", "bad 32-bit integer"},
                    BadLineCase{"IntTooSmall", "i\ta\t-2147483649", "bad 32-bit integer"},
                    BadLineCase{"IntWithJunk", "i\ta\t12x", "bad 32-bit integer"},
                    BadLineCase{"IntEmpty", "i\ta\t", "bad 32-bit integer"},
                    BadLineCase{"BadTypeLetter", "x\ta\t1", "bad type letter"},
                    BadLineCase{"LongTypeField", "int\ta\t1", "bad type letter"},
                    BadLineCase{"BadEscapeInText", "s\ta\tx\\qy", "text: bad escape"},
                    BadLineCase{"BadEscapeInKey", "s\ta\\x\ty", "key: bad escape"},
                    BadLineCase{"LoneBackslashAtEnd", "s\ta\tx\\", "text: backslash at end"},
                    BadLineCase{"MissingValueField", "i\ta", "missing fields"},
                    BadLineCase{"TooManyFields", "s\ta\tb\tc", "too many fields"},
                    BadLineCase{"EmptyKey", "i\t\t1", "empty key"},
                    BadLineCase{"RepeatedKey", "i\tisBackgroundMusic\t0", "repeated key"},
                    BadLineCase{"BlankLine", "", "missing fields"},
                    BadLineCase{"BinaryJunk", "\xde\xad\xbe\xef", "missing fields"}),
    [](const testing::TestParamInfo<BadLineCase>& p) { return std::string(p.param.name); });

TEST_F(PrefsStoreTest, LastLineCutShortIsDroppedAndTheRestKept) {
  // The missing line end is the only sign of the cut: 2026-03 would otherwise read as a complete
  // text.
  WriteFile(path_, "vorn-prefs 1\ni\ta\t1\ns\tDateInitialized\t2026-03");
  PrefsStore store = Open();
  EXPECT_EQ(store.GetIntIfPresent("a"), 1);
  EXPECT_FALSE(store.HasKey("DateInitialized"));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("line 3: cut short"), std::string::npos) << log_[0];
}

TEST_F(PrefsStoreTest, ManyBadLinesAreCountedNotAllListed) {
  std::string bytes = "vorn-prefs 1\ni\tkept\t5\n";
  for (int i = 0; i < 25; ++i) bytes += "junk\n";
  WriteFile(path_, bytes);
  PrefsStore store = Open();
  EXPECT_EQ(store.GetIntIfPresent("kept"), 5);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("line 12: missing fields; and 15 more"), std::string::npos) << log_[0];
}

// Something other than a regular file in the store's place is never read: a FIFO would block
// start-up forever, a huge file would flood memory.
TEST_F(PrefsStoreTest, OnlyARegularFileOfSaneSizeIsRead) {
  ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  {
    PrefsStore store = Open();  // returns at once
    EXPECT_TRUE(store.entries().empty());
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("not a regular file"), std::string::npos) << log_[0];
    store.SetInt("isVoiceOver", 1);
    EXPECT_EQ(store.lastError(), "");
  }
  struct stat st {};
  ASSERT_EQ(::lstat((path_ + ".damaged-1").c_str(), &st), 0);
  // The FIFO itself was moved aside, unopened. lstat looks at it without opening it, so the check
  // cannot block either.
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(Open().GetIntIfPresent("isVoiceOver"), 1);

  // Only the store file goes; .damaged-1 stays, which is why the oversized file below ends up as
  // .damaged-2.
  fs::remove(path_);
  log_.clear();
  // The value alone is kMaxStoreBytes long, so the header and key push the file over the limit.
  WriteFile(path_, "vorn-prefs 1\ns\tbig\t" + std::string(kMaxStoreBytes, 'x') + "\n");
  PrefsStore big = Open();
  EXPECT_TRUE(big.entries().empty());
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("larger than"), std::string::npos) << log_[0];
  EXPECT_TRUE(fs::exists(path_ + ".damaged-2"));
}

TEST_F(PrefsStoreTest, EarlierDamagedFilesAreNeverOverwritten) {
  WriteFile(path_ + ".damaged-1", "first");
  WriteFile(path_ + ".damaged-2", "second");
  WriteFile(path_, "third");
  PrefsStore store = Open();
  EXPECT_EQ(ReadFile(path_ + ".damaged-1"), "first");
  EXPECT_EQ(ReadFile(path_ + ".damaged-2"), "second");
  // Numbers in use are passed over, so with 1 and 2 taken the file becomes 3.
  EXPECT_EQ(ReadFile(path_ + ".damaged-3"), "third");
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find(".damaged-3"), std::string::npos) << log_[0];
}

TEST_F(PrefsStoreTest, UnreadablePathIsSetAside) {
  // A folder in the file's place cannot be read as a file.
  fs::create_directory(path_);
  // The folder is moved whole, so what lies inside has to turn up under the new name.
  WriteFile(fs::path(path_) / "inside", "kept");
  PrefsStore store = Open();
  EXPECT_TRUE(store.entries().empty());
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(ReadFile(fs::path(path_ + ".damaged-1") / "inside"), "kept");
  store.SetInt("k", 1);
  EXPECT_EQ(store.lastError(), "");
  EXPECT_EQ(Open().GetInt("k"), 1);
}

TEST_F(PrefsStoreTest, DamagedFileThatCannotBeMovedIsNotOverwritten) {
  WriteFile(path_, "garbage");
  // The folder refuses the move aside, but a save would go through.
  StoreFileCalls noMoves = kReadOnlyFolder;
  // Takes the default replace back, leaving link and rename refused.
  noMoves.replace = StoreFileCalls{}.replace;
  PrefsStore store = Open(noMoves);
  ASSERT_EQ(log_.size(), 1u);
  store.SetInt("k", 1);
  // replace would have worked, so this error is the store's own refusal to save over a file it
  // could neither read nor move.
  EXPECT_NE(store.lastError(), "");
  EXPECT_EQ(store.GetInt("k"), 1);
  EXPECT_EQ(ReadFile(path_), "garbage");
}

TEST_F(PrefsStoreTest, DatesSurviveARestartInAnotherZone) {
  const LocalDateTime written = LocalDateTime::fromCivil(2026, 3, 14, 9, 30, 0, 1234, 480);
  {
    PrefsStore store = Open();
    store.SetDate("DateInitialized", written);
    EXPECT_EQ(store.GetString("DateInitialized"), "2026-03-14T09:30:00.0001234+08:00");
  }
  PrefsStore again = Open();
  // 09:30 at +08:00 is 01:30 UTC, which at -05:00 is 20:30 the evening before; the 1234 ticks come
  // through unrounded.
  const LocalDateTime read = again.GetDate("DateInitialized", LocalDateTime::zero(), -300);
  EXPECT_EQ(read.utcTicks, written.utcTicks);
  EXPECT_EQ(read.offsetMinutes, -300);
  EXPECT_EQ(ToCivil(read), (CivilDateTime{2026, 3, 13, 20, 30, 0, 1234}));
}

TEST_F(PrefsStoreTest, UnreadableDatesYieldTheFallback) {
  PrefsStore store = Open();
  const LocalDateTime fallback = LocalDateTime::fromCivil(2020, 1, 1, 0, 0, 0, 0, 0);
  store.SetString("empty", "");
  store.SetString("junk", "yesterday");
  // Reads as the text 20260314, which looks like a date but lacks the fixed form, so the fallback
  // is used.
  store.SetInt("number", 20260314);
  for (const char* key : {"missing", "empty", "junk", "number"}) {
    EXPECT_EQ(store.GetDate(key, fallback, 60), fallback) << key;
  }
}

}  // namespace
}  // namespace eng
