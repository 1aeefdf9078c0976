// The data folder under the app's feet: a second copy of the app on it, the folder removed while
// the app runs, a save that fails, and a reminder plan that is no file of the app's.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/io/prefs_store.h"
#include "engine/io/temp_file.h"
#include "tests/support/app_run.h"

namespace {

using apptest::ReadFile;
using apptest::WriteFile;

struct Outcome {
  int exitCode = -1;
  std::string err;
};

class DataFolder : public ::testing::Test {
 protected:
  // The built app as its own process, bounded in time.
  Outcome Run(const std::string& args) {
    const std::string cmd = std::string("timeout 60 '") + VORN_BINARY + "' " + args +
                            " > /dev/null 2> '" + dir_.file("err.txt") + "'";
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir_.file("err.txt"))};
  }
  Outcome RunScript(const std::string& script) {
    WriteFile(dir_.file("s.txt"), script);
    return Run("--headless --data-dir '" + data_ + "' --script '" + dir_.file("s.txt") + "'");
  }
  [[nodiscard]] std::optional<std::int32_t> Stored(const std::string& key) const {
    const auto prefs = eng::ParsePrefs(ReadFile(data_ + "/prefs.txt"));
    if (!prefs || !prefs->count(key)) return std::nullopt;
    return prefs->at(key).intValue;
  }

  testsupport::TempDir dir_{"data_folder"};
  const std::string data_ = dir_.file("data");
};

// One running copy owns a data folder: a second one says so and leaves the folder alone, so
// neither saves over the other's settings. A killed copy holds nothing.
TEST_F(DataFolder, ASecondCopyOnTheSameFolderSaysSoAndChangesNothing) {
  WriteFile(dir_.file("long.txt"), "wait 86400\n");
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t first = ::fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::execl(VORN_BINARY, VORN_BINARY, "--headless", "--data-dir", data_.c_str(), "--script",
            dir_.file("long.txt").c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  // Its first line means it has started, and the folder is its own.
  char c = 0;
  const bool started = ::read(out[0], &c, 1) == 1;
  const Outcome second = RunScript("wait 1\npref isVoiceOver int 1\n");
  ::kill(first, SIGKILL);
  ::waitpid(first, nullptr, 0);
  ::close(out[0]);
  ASSERT_TRUE(started);
  EXPECT_EQ(second.exitCode, 2);
  EXPECT_NE(second.err.find("the data folder " + data_ + " is in use by another copy of the app " +
                            "(process " + std::to_string(first) + ")"),
            std::string::npos)
      << second.err;
  EXPECT_EQ(Stored("isVoiceOver"), std::nullopt);

  const Outcome after = RunScript("wait 1\npref isVoiceOver int 1\n");
  EXPECT_EQ(after.exitCode, 0) << after.err;
  EXPECT_EQ(Stored("isVoiceOver"), 1);
}

// The folder removed while the app runs: the next save makes it again.
TEST_F(DataFolder, AFolderRemovedWhileTheAppRunsIsMadeAgainAtTheNextSave) {
  apptest::App app(testsupport::HeadlessLaunch(data_));
  app.StartAtHome();
  std::filesystem::remove_all(data_);
  app.Run("pref", {"isVoiceOver", "int", "1"});
  EXPECT_EQ(Stored("isVoiceOver"), 1);
  for (const auto& t : app.LogTexts()) EXPECT_EQ(t.find("cannot save"), std::string::npos) << t;
}

// A save that fails is tried again when the app quits, even with no change after it.
TEST_F(DataFolder, ASaveThatFailedIsTriedAgainWhenTheAppQuits) {
  apptest::App app(testsupport::HeadlessLaunch(data_));
  app.StartAtHome();
  // A folder in the way of the store's temp file fails every save, also as root.
  const std::string blocker = eng::OwnTempPath(data_ + "/prefs.txt");
  std::filesystem::create_directories(blocker);
  EXPECT_FALSE(app.session().Execute({0, "pref", {"isVoiceOver", "int", "1"}}));
  EXPECT_EQ(Stored("isVoiceOver"), std::nullopt);
  std::filesystem::remove(blocker);
  app.session().Finish();
  EXPECT_EQ(Stored("isVoiceOver"), 1);
}

// The plan in the data folder as a FIFO, an endless device or a huge file: the delivery reads
// none of them, says so, and ends at once.
TEST_F(DataFolder, APlanThatIsNoRegularFileOfSaneSizeIsNotRead) {
  std::filesystem::create_directories(data_);
  const std::string plan = data_ + "/reminders.tsv";
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* said;
  } cases[] = {
      {"fifo", [&] { ASSERT_EQ(::mkfifo(plan.c_str(), 0600), 0); }, "is not a regular file"},
      {"zero", [&] { std::filesystem::create_symlink("/dev/zero", plan); },
       "is not a regular file"},
      {"huge",
       [&] {
         std::string rows = "id\tdue_unix_ms\tdue_utc\ttitle\tmessage\n";
         for (int i = 0; i < 100000; ++i) rows += "0\t1800000000000\t-\tt\tm\n";
         WriteFile(plan, rows);
       },
       "is larger than 65536 bytes"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(plan);
    c.make();
    const Outcome o = Run("--deliver-reminders --data-dir '" + data_ + "'");
    EXPECT_EQ(o.exitCode, 0) << c.name << ": " << o.err;
    EXPECT_NE(o.err.find("Reminder plan " + plan + " " + c.said), std::string::npos)
        << c.name << ": " << o.err;
  }
}

}  // namespace
