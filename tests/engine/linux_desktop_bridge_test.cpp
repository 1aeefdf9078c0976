/*
 * Drives the Linux desktop bridge the way a game would, through named plugin calls, and checks the
 * reminder file, the log and the dialog callbacks that result. Set and cancel calls change a plan
 * held by the bridge; FlushPlan, or destroying the bridge, puts it in data/reminders.tsv by way of
 * a temp file named after the process id. Several tests therefore look at the directory as well as
 * the plan, and two fork real processes to show that writers do not disturb each other. The end
 * covers refused links, dialogs without a display, and the keys that answer a message box.
 */
#include "engine/backends/linux/desktop_bridge.h"
#include "engine/backends/sdl/message_box.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace eng {
namespace {

namespace fs = std::filesystem;

class DesktopBridgeTest : public ::testing::Test {
 protected:
  // Returns the raw bytes, so tests can compare exact text instead of what the reader makes of it.
  // A missing file gives an empty string.
  [[nodiscard]] std::string Plan() const {
    std::ifstream in(root_ + "/data/reminders.tsv");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Builds the arguments in the order the plugin call takes them: id, delay in milliseconds from
  // now, title, message, icon name. The integer widths matter, as the bridge checks argument
  // types.
  static std::vector<BridgeArg> Set(int id, std::int64_t delayMs, std::string title,
                                    std::string message) {
    return {BridgeArg::Int32(id), BridgeArg::Int64(delayMs), BridgeArg::String(std::move(title)),
            BridgeArg::String(std::move(message)), BridgeArg::String("app_icon")};
  }

  [[nodiscard]] std::vector<std::string> FileNames() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root_ + "/data"))
      names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  testsupport::TempDir tmp_{"desktop-bridge"};
  // Initialised from tmp_, so it must stay declared after it.
  const std::string root_ = tmp_.path();
  std::vector<std::string> log_;
  // The bridges get this through a lambda as their clock, which makes due times exact: a delay of
  // 60'000 gives 1700000060000.
  std::int64_t nowMs_ = 1'700'000'000'000;  // 2023-11-14T22:13:20Z
};

constexpr const char* kHeader = "id\tdue_unix_ms\tdue_utc\ttitle\tmessage\n";
constexpr const char* kPlugin = "com.vellumotoylume.notifications.Plugin";

TEST_F(DesktopBridgeTest, ReminderPlanFollowsSetReplaceCancelAndCancelAll) {
  DesktopBridge bridge(
      root_ + "/data", [this](const std::string& l) { log_.push_back(l); },
      [this] { return nowMs_; });
  // The steps share one bridge, so each expected plan builds on the step before. Rows come out in
  // id order, not call order; tabs and newlines in a title become spaces, because they would split
  // the row. Setting id 2 again replaces its row, cancelling the absent id 7 changes nothing, and
  // CancelAll leaves the bare header.
  struct Step {
    const char* method;
    std::vector<BridgeArg> args;
    std::string plan;
  } steps[] = {
      {"SetNotification", Set(2, 86'400'000, "Time to learn", "Name 2 is waiting"),
       std::string(kHeader) + "2\t1700086400000\t2023-11-15T22:13:20.0000000+00:00\tTime to "
                              "learn\tName 2 is waiting\n"},
      {"SetNotification", Set(1, 60'000, "Tabs\tand\nbreaks", "stay on one row"),
       std::string(kHeader) +
           "1\t1700000060000\t2023-11-14T22:14:20.0000000+00:00\tTabs and breaks\tstay on one row\n"
           "2\t1700086400000\t2023-11-15T22:13:20.0000000+00:00\tTime to learn\tName 2 is "
           "waiting\n"},
      {"SetNotification", Set(2, 0, "Again", "replaced"),
       std::string(kHeader) +
           "1\t1700000060000\t2023-11-14T22:14:20.0000000+00:00\tTabs and breaks\tstay on one row\n"
           "2\t1700000000000\t2023-11-14T22:13:20.0000000+00:00\tAgain\treplaced\n"},
      {"CancelNotification",
       {BridgeArg::Int32(1)},
       std::string(kHeader) +
           "2\t1700000000000\t2023-11-14T22:13:20.0000000+00:00\tAgain\treplaced\n"},
      {"CancelNotification",
       {BridgeArg::Int32(7)},
       std::string(kHeader) +
           "2\t1700000000000\t2023-11-14T22:13:20.0000000+00:00\tAgain\treplaced\n"},
      {"CancelAll", {}, kHeader},
  };
  for (const Step& s : steps) {
    bridge.CallStatic(kPlugin, s.method, s.args);
    bridge.FlushPlan();
    EXPECT_EQ(Plan(), s.plan) << s.method;
  }
  EXPECT_TRUE(log_.empty());
  // The temp file must be gone after the last flush.
  EXPECT_EQ(FileNames(), std::vector<std::string>{"reminders.tsv"});
}

TEST_F(DesktopBridgeTest, ThePlanOutlivesTheBridge) {
  {
    // No FlushPlan here: leaving the scope must write the pending plan. The empty log function
    // must be accepted too.
    DesktopBridge first(root_ + "/data", {}, [this] { return nowMs_; });
    first.CallStatic(kPlugin, "SetNotification", Set(5, 1000, "a", "b"));
  }
  DesktopBridge second(root_ + "/data", {}, [this] { return nowMs_ + 10; });
  second.CallStatic(kPlugin, "SetNotification", Set(6, 1000, "c", "d"));
  // Row 5 comes from the file and row 6 from the second bridge's own pending change. Its clock is
  // 10 ms ahead, so a delay of 1000 falls due at nowMs_ + 1010.
  const std::vector<PlannedReminder> want{{5, nowMs_ + 1000, "a", "b"},
                                          {6, nowMs_ + 1010, "c", "d"}};
  EXPECT_EQ(second.ReadPlan(), want);
}

// A link planted at the temp file's name must not redirect the write.
TEST_F(DesktopBridgeTest, ThePlanIsWrittenThroughAFreshPrivateTempFileNeverALink) {
  // The link has to exist before the bridge first writes, so the test makes the directory itself.
  fs::create_directories(root_ + "/data");
  const std::string victim = root_ + "/victim.txt";
  std::ofstream(victim) << "precious";
  fs::create_symlink(victim, root_ + "/data/reminders.tsv.tmp-" + std::to_string(::getpid()));
  DesktopBridge bridge(
      root_ + "/data", [this](const std::string& l) { log_.push_back(l); },
      [this] { return nowMs_; });
  bridge.CallStatic(kPlugin, "SetNotification", Set(5, 1000, "a", "b"));
  bridge.FlushPlan();
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
  EXPECT_TRUE(log_.empty());
  // Had the link itself been moved into place, the plan would now be a link to the victim file.
  EXPECT_FALSE(fs::is_symlink(root_ + "/data/reminders.tsv"));
  EXPECT_EQ(bridge.ReadPlan().size(), 1u);
  // Reminder texts are private to the user, so the file must be readable and writable by its owner
  // alone.
  EXPECT_EQ(fs::status(root_ + "/data/reminders.tsv").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// The app and the reminder delivery (started by the timer while the app runs) both write the
// plan. Neither takes the other's temp file away: every write succeeds and the plan is always
// one of them whole.
TEST_F(DesktopBridgeTest, TwoProcessesWritingThePlanAtOnceNeverSpoilEachOthersWrite) {
  constexpr int kWrites = 300;
  const auto writePlans = [this](int id, std::vector<std::string>& log) {
    DesktopBridge bridge(
        root_ + "/data", [&log](const std::string& l) { log.push_back(l); },
        [this] { return nowMs_; });
    for (int n = 0; n < kWrites; ++n) {
      // Clearing first means each flushed plan holds just this writer's twenty rows, all with the
      // same title and message. A mixture in the final file would show.
      bridge.CallStatic(kPlugin, "CancelAll", {});
      for (int row = 0; row < 20; ++row)
        bridge.CallStatic(kPlugin, "SetNotification",
                          Set(row, 1000, "writer " + std::to_string(id), std::to_string(n)));
      bridge.FlushPlan();
    }
  };
  // The pipe is a starting signal: the child sends one byte when it runs, and the parent waits for
  // it so that the two loops overlap.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    ::close(ready[0]);
    (void)!::write(ready[1], "x", 1);
    // The child's memory is its own copy, so its log reaches the parent only as an exit status. It
    // leaves through _exit, which skips the destructors and the rest of the test run that it
    // inherited.
    std::vector<std::string> log;
    writePlans(2, log);
    ::_exit(log.empty() ? 0 : 1);
  }
  ::close(ready[1]);
  char c;
  // The parent has closed its write end, so if the child dies before sending, read returns 0 and
  // the test fails instead of hanging.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  writePlans(1, log_);
  int status = 0;
  // The plan is examined only after both writers are done.
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other writer failed";
  EXPECT_TRUE(log_.empty()) << log_.front();
  const std::vector<PlannedReminder> plan = DesktopBridge(root_ + "/data").ReadPlan();
  ASSERT_EQ(plan.size(), 20u) << Plan();
  for (const PlannedReminder& r : plan) {
    EXPECT_EQ(r.title, plan[0].title);
    // Either writer may land last, but both end with n at 299, so the message is known while the
    // title need only agree across rows.
    EXPECT_EQ(r.message, std::to_string(kWrites - 1));
  }
  EXPECT_EQ(FileNames(), std::vector<std::string>{"reminders.tsv"});
}

// A write cut short by a kill leaves its temp file; the next write removes it, but never the
// temp file of a process still running, which may be writing.
TEST_F(DesktopBridgeTest, TempFilesOfKilledWritesAreRemovedAndALiveWritersKept) {
  fs::create_directories(root_ + "/data");
  // The child exits at once and is then reaped, which leaves an id that belongs to no process.
  // Without the wait it would linger as a zombie and still hold its id.
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  // The parent of the test process is certainly running and is not this bridge, so it stands for
  // another live writer.
  const std::string live = "reminders.tsv.tmp-" + std::to_string(::getppid());
  for (const std::string& name : {"reminders.tsv.tmp-" + std::to_string(dead), live})
    std::ofstream(root_ + "/data/" + name) << "id\tdue_unix_ms";
  DesktopBridge bridge(root_ + "/data", {}, [this] { return nowMs_; });
  bridge.CallStatic(kPlugin, "SetNotification", Set(5, 1000, "a", "b"));
  bridge.FlushPlan();
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"reminders.tsv", live}));
}

TEST_F(DesktopBridgeTest, ManyCallsInAFrameWriteThePlanOnce) {
  DesktopBridge bridge(root_ + "/data", {}, [this] { return nowMs_; });
  for (int id = 0; id < 31; ++id) {
    bridge.CallStatic(kPlugin, "CancelNotification", {BridgeArg::Int32(id)});
    bridge.CallStatic(kPlugin, "SetNotification", Set(id, 1000, "t", "m"));
  }
  // The 62 calls so far changed only the plan in memory.
  EXPECT_FALSE(fs::exists(root_ + "/data/reminders.tsv")) << "written before the frame ended";
  EXPECT_EQ(bridge.ReadPlan().size(), 31u);
  bridge.FlushPlan();
  // A fresh bridge has nothing pending, so its 31 rows must come from the file.
  EXPECT_EQ(DesktopBridge(root_ + "/data").ReadPlan().size(), 31u);
}

TEST_F(DesktopBridgeTest, CallsItCannotAnswerAreLoggedAndChangeNothing) {
  DesktopBridge bridge(
      root_ + "/data", [this](const std::string& l) { log_.push_back(l); },
      [this] { return nowMs_; });
  bridge.CallStatic(kPlugin, "SetNotification", Set(1, 10, "kept", "row"));
  bridge.FlushPlan();
  const std::string before = Plan();
  // These cover no arguments, too few, a string where the id belongs, and a number where the title
  // belongs.
  const std::vector<std::vector<BridgeArg>> badSets = {
      {},
      {BridgeArg::Int32(1)},
      {BridgeArg::String("1"), BridgeArg::Int64(10), BridgeArg::String("t"),
       BridgeArg::String("m")},
      {BridgeArg::Int32(1), BridgeArg::Int64(10), BridgeArg::Int32(3), BridgeArg::String("m")},
  };
  for (const auto& args : badSets) bridge.CallStatic(kPlugin, "SetNotification", args);
  bridge.CallStatic(kPlugin, "CancelNotification", {BridgeArg::String("1")});
  bridge.CallStatic(kPlugin, "Vibrate", {BridgeArg::Int32(100)});
  bridge.FlushPlan();
  EXPECT_EQ(Plan(), before);
  // Each refused call logs one line: four bad sets, one cancel with a string id and one unknown
  // method make six.
  EXPECT_EQ(log_.size(), badSets.size() + 2);
}

TEST_F(DesktopBridgeTest, RefusedUrlIsLoggedOnce) {
  DesktopBridge bridge(root_ + "/data", [this](const std::string& l) { log_.push_back(l); });
  bridge.OpenURL("file:///etc/passwd");
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("file:///etc/passwd"), std::string::npos);
}

TEST_F(DesktopBridgeTest, WithoutADisplayADialogIsOnlyDismissed) {
  const char* display = ::getenv("DISPLAY");
  // Copied before the variable is unset, since the pointer from getenv may not stay valid after
  // that.
  const std::string saved = display ? display : "";
  // With a display a real message box would wait for a person.
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  DesktopBridge bridge(root_ + "/data", [this](const std::string& l) { log_.push_back(l); });
  std::vector<std::string> calls;
  AlertDialogSpec spec{"Rate us", "Do you like it?", "Rate", "Later", std::nullopt};
  const int id = bridge.ShowAlertDialog(
      spec, [&](int d, DialogButton) { calls.push_back("button " + std::to_string(d)); },
      [&](int d) { calls.push_back("dismiss " + std::to_string(d)); });
  if (!saved.empty()) ::setenv("DISPLAY", saved.c_str(), 1);
  // The callback has run by the time ShowAlertDialog returns, it carries the same id, and no
  // button is reported as pressed.
  EXPECT_EQ(calls, std::vector<std::string>{"dismiss " + std::to_string(id)});
  EXPECT_EQ(log_.size(), 1u);
}

// Escape is the desktop's back key: it closes the box through "No" (or the neutral button),
// never through "Yes"; Enter answers "Yes".
TEST(MessageBoxButtonsTest, EscapeClosesThroughTheNegativeButtonAndEnterAnswersYes) {
  auto flagsOf = [](const std::vector<SDL_MessageBoxButtonData>& buttons, DialogButton b) {
    for (const auto& d : buttons)
      if (d.buttonid == static_cast<int>(b)) return d.flags;
    // All bits set matches none of the flags expected below, so a missing button fails the
    // comparison.
    return ~Uint32{0};
  };
  const Uint32 esc = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  const Uint32 enter = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
  const auto exit = MessageBoxButtons({"Exit application", "Are you sure?", "Yes", "No", {}});
  ASSERT_EQ(exit.size(), 2u);
  EXPECT_EQ(flagsOf(exit, DialogButton::Negative), esc);
  EXPECT_EQ(flagsOf(exit, DialogButton::Positive), enter);

  // With no negative label, Escape moves to the neutral button.
  const auto later = MessageBoxButtons({"Rate us", "?", "Rate", std::nullopt, "Later"});
  EXPECT_EQ(flagsOf(later, DialogButton::Neutral), esc);
  EXPECT_EQ(flagsOf(later, DialogButton::Positive), enter);

  // A dialog without labels still gets one button, with its own id outside the three choices, and
  // both keys close it.
  const auto bare = MessageBoxButtons({"Note", "Hello", std::nullopt, std::nullopt, std::nullopt});
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(bare[0].buttonid, kMessageBoxCloseOnly);
  EXPECT_EQ(bare[0].flags, esc | enter);
}

}  // namespace
}  // namespace eng
