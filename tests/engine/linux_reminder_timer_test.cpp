/*
 * Checks how planned reminders become a systemd service and timer in the user's session. The first
 * tests call the builders directly: the quoting of one argument, the service text, the calendar
 * lines, and the shift of due times at night to the morning. The others run the whole path: a
 * DesktopBridge takes notification calls, and FlushPlan keeps the plan, writes the unit files and
 * calls the manager over a private D-Bus, where FakeSystemd records the calls. DeliverPlan
 * precedes the first flush in each of these, since it hands over the folders and the bus address.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/linux/desktop_bridge.h"
#include "engine/backends/linux/quiet_hours.h"
#include "engine/backends/linux/reminder_timer.h"
#include "tests/support/private_bus.h"
#include "tests/support/temp_dir.h"

namespace {

struct QuoteCase {
  const char* name;
  std::string in;
  // The quoted text as it must stand in the unit file, or nullopt when the argument has to be
  // refused.
  std::optional<std::string> out;
};

class UnitArgument : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(UnitArgument, ReachesTheProgramUnchangedOrIsRefused) {
  EXPECT_EQ(eng::QuoteUnitArgument(GetParam().in), GetParam().out);
}

// Accepted arguments come back in double quotes with quotes, backslashes, percent signs and
// dollars escaped, so "/data/%h/100%" becomes "/data/%%h/100%%" and systemd expands nothing. A
// semicolon needs no escape inside the quotes. Control characters and malformed UTF-8 give nullopt
// instead of a repaired string. The lambda turns each name into part of a test name, so names must
// be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    ReminderTimer, UnitArgument,
    ::testing::Values(QuoteCase{"Plain", "/usr/bin/vorn", "\"/usr/bin/vorn\""},
                      QuoteCase{"Spaces", "/home/a b/vorn names", "\"/home/a b/vorn names\""},
                      QuoteCase{"QuotesAndBackslashes", "a\"b\\c'd", "\"a\\\"b\\\\c'd\""},
                      QuoteCase{"Specifiers", "/data/%h/100%", "\"/data/%%h/100%%\""},
                      QuoteCase{"Variables", "/data/$HOME/${USER}", "\"/data/$$HOME/$${USER}\""},
                      QuoteCase{"CommandSeparator", "/data/a ; rm", "\"/data/a ; rm\""},
                      QuoteCase{"Utf8", "/home/Zoë/数据", "\"/home/Zoë/数据\""},
                      QuoteCase{"LineBreak", "/data/a\nExecStart=/bin/evil", std::nullopt},
                      QuoteCase{"Tab", "/data/a\tb", std::nullopt},
                      QuoteCase{"BrokenUtf8", "/data/\xff\xfe", std::nullopt},
                      QuoteCase{"CutUtf8", "/data/\xc3", std::nullopt},
                      // Forms systemd refuses though each byte looks like UTF-8.
                      QuoteCase{"OverlongUtf8", "/data/\xc0\xaf", std::nullopt},
                      QuoteCase{"Surrogate", "/data/\xed\xa0\x80", std::nullopt},
                      QuoteCase{"AboveU10FFFF", "/data/\xf4\x90\x80\x80", std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

// The program and asset paths hold a space on purpose, so a path left unquoted would split into
// two arguments. Tests change single fields of the returned copy; those that reach a bus fill in
// busAddress themselves.
eng::ReminderTimerSetup UnitSetup(const std::string& unitDir = "/tmp/units") {
  return {.program = "/opt/vorn app/vorn",
          .dataDir = "/home/u/.local/share/vorn-names",
          .assetDir = "/opt/vorn app/assets",
          .unitDir = unitDir,
          .busAddress = ""};
}

TEST(ReminderTimer, TheServiceRunsTheDeliveryOnceWithQuotedPaths) {
  const auto text = eng::ReminderServiceText(UnitSetup());
  ASSERT_TRUE(text);
  // The leading line break pins [Service] to the start of a line, and the closing one shows that
  // no further argument follows the asset folder.
  EXPECT_NE(text->find("\n[Service]\nType=oneshot\n"
                       "ExecStart=\"/opt/vorn app/vorn\" \"--deliver-reminders\" \"--data-dir\" "
                       "\"/home/u/.local/share/vorn-names\" \"--asset-dir\" "
                       "\"/opt/vorn app/assets\"\n"),
            std::string::npos)
      << *text;
  // Each refusal below starts from a fresh valid setup and changes one field, so the refusal can
  // only come from that field.
  auto relative = UnitSetup();
  relative.program = "vorn";
  EXPECT_FALSE(eng::ReminderServiceText(relative));
  auto broken = UnitSetup();
  // Written out as it is, this folder name would end the ExecStart line and open a second section.
  broken.dataDir = "/home/u/x\n[Service]";
  EXPECT_FALSE(eng::ReminderServiceText(broken));
  // systemd refuses these in the program's own path, quoted or not.
  for (const char* program :
       {"/opt/a\"b/vorn", "/opt/it's/vorn", "/opt/a\\b/vorn", "/opt/$x/vorn"}) {
    auto odd = UnitSetup();
    odd.program = program;
    EXPECT_FALSE(eng::ReminderServiceText(odd)) << program;
  }
}

TEST(ReminderTimer, TheTimerFiresAtEveryDueSecondInUtcAndCatchesUpAfterAnAbsence) {
  // 2026-12-22T04:00:00Z, then three days and half a second later.
  const std::int64_t first = 1'797'912'000'000;
  // The half second is rounded up, from 04:00:00.500 to 04:00:01. Rounding down would fire the
  // timer before the reminder is due, with nothing yet to deliver at that moment.
  const std::string text = eng::ReminderTimerText({first, first + 3 * 86'400'000 + 500});
  EXPECT_NE(text.find("[Timer]\nOnCalendar=2026-12-22 04:00:00 UTC\n"
                      "OnCalendar=2026-12-25 04:00:01 UTC\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nPersistent=true\n"), std::string::npos);
  // The last due time a plan can hold stays in 2199 when rounded up; the top of the type does
  // not overflow.
  EXPECT_NE(
      eng::ReminderTimerText({eng::kLatestDueUnixMs}).find("OnCalendar=2199-12-31 23:59:59 UTC\n"),
      std::string::npos);
  // Only the presence of a calendar line is checked here, not its date: rounding up by adding to
  // the largest value would overflow a signed integer.
  EXPECT_NE(eng::ReminderTimerText({INT64_MAX}).find("OnCalendar="), std::string::npos);
  EXPECT_NE(text.find("[Install]\nWantedBy=timers.target\n"), std::string::npos);
}

// Without a session bus, or with one that has no systemd user manager, the plan is written and
// kept, nothing is written for systemd, and it is said once.
TEST(ReminderTimer, WithoutABusOrSystemdThePlanStaysAndItIsSaidOnce) {
  const testsupport::TempDir tmp("vorn_timer");
  const std::string& dir = tmp.path();
  testsupport::PrivateBus bus(dir + "/bus");
  ASSERT_FALSE(bus.address().empty());
  // The first address has no socket behind it; the second is a live bus on which no systemd
  // manager has been started. Both must end the same way.
  for (const std::string& address : {"unix:path=" + dir + "/no-bus", bus.address()}) {
    std::vector<std::string> log;
    eng::DesktopBridge bridge(
        dir + "/data", [&](const std::string& l) { log.push_back(l); },
        [] { return std::int64_t{1'800'000'000'000}; });
    // The units folder is not created beforehand, so its absence at the end proves that nothing
    // was written for systemd.
    auto setup = UnitSetup(dir + "/units");
    setup.busAddress = address;
    bridge.DeliverPlan(setup);
    // The second round moves each due time an hour on, so the plan differs at both flushes and the
    // manager is needed twice. The same three ids are used again, which replaces entries instead
    // of adding to them: three remain, not six, and there is still one log line.
    for (int round = 0; round < 2; ++round) {
      for (int id = 0; id < 3; ++id)
        bridge.CallStatic(
            "plugin", "SetNotification",
            {eng::BridgeArg::Int32(id), eng::BridgeArg::Int64(3'600'000 * (id + round + 1)),
             eng::BridgeArg::String("t"), eng::BridgeArg::String("m")});
      bridge.FlushPlan();
    }
    EXPECT_EQ(bridge.ReadPlan().size(), 3u) << address;
    ASSERT_EQ(log.size(), 1u) << address;
    EXPECT_NE(log[0].find("Reminders stay in the plan"), std::string::npos) << log[0];
    EXPECT_FALSE(std::filesystem::exists(dir + "/units")) << address;
  }
}

// Local time at +08:00 (Kuala Lumpur, no daylight saving time).
int PlusEight(std::int64_t) {
  // Minutes east of UTC, 8 * 60. The instant passed in is ignored, as the offset is the same all
  // year.
  return 480;
}
constexpr std::int64_t kHourMs = 3'600'000;
constexpr std::int64_t kDayMs = 24 * kHourMs;
constexpr std::int64_t kLocalMidnight = 1'797'868'800'000;  // 2026-12-22T00:00:00+08:00

struct QuietCase {
  const char* name;
  std::int64_t localMs;  // after kLocalMidnight
  // Counted from kLocalMidnight like localMs, not from the due time; a value above kDayMs falls on
  // the next day.
  std::int64_t firesMs;
};

class QuietHours : public ::testing::TestWithParam<QuietCase> {};

TEST_P(QuietHours, ADueTimeAtNightWaitsUntilEightInTheMorning) {
  EXPECT_EQ(eng::QuietHoursEnd(kLocalMidnight + GetParam().localMs, PlusEight) - kLocalMidnight,
            GetParam().firesMs);
}

// Night runs from 20:00 inclusive to 08:00 exclusive. 21:30 is 77,400,000 ms after midnight and
// moves to 32 hours, 08:00 of the next day, while 00:30 moves to 08:00 of the same day. One
// millisecond before 20:00 and exactly 08:00 stay as they are.
INSTANTIATE_TEST_SUITE_P(
    ReminderTimer, QuietHours,
    ::testing::Values(QuietCase{"Evening", 21 * kHourMs + 30 * 60'000, kDayMs + 8 * kHourMs},
                      QuietCase{"AtTwenty", 20 * kHourMs, kDayMs + 8 * kHourMs},
                      QuietCase{"AfterMidnight", 30 * 60'000, 8 * kHourMs},
                      QuietCase{"LastMomentOfNight", 8 * kHourMs - 1, 8 * kHourMs},
                      QuietCase{"Morning", 8 * kHourMs, 8 * kHourMs},
                      QuietCase{"LastMomentOfDay", 20 * kHourMs - 1, 20 * kHourMs - 1}),
    [](const auto& p) { return std::string(p.param.name); });

// A systemd user manager of the test's own: what the timer is told, and the units it writes.
class ArmedTimer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(bus_.address().empty()) << "dbus-daemon did not start"; }
  eng::ReminderTimerSetup TimerSetup(const std::string& data) {
    auto s = UnitSetup(dir_ + "/units");
    s.dataDir = dir_ + "/" + data;
    s.busAddress = bus_.address();
    s.utcOffsetMinutes = PlusEight;
    return s;
  }
  // The callbacks capture the fixture, so the bridge must not outlive it. The clock reads nowMs_
  // at each call, and every log line lands in log_, whichever bridge it came from.
  std::unique_ptr<eng::DesktopBridge> Bridge(const eng::ReminderTimerSetup& setup) {
    auto bridge = std::make_unique<eng::DesktopBridge>(
        setup.dataDir, [this](const std::string& l) { log_.push_back(l); },
        [this] { return nowMs_; });
    bridge->DeliverPlan(setup);
    return bridge;
  }
  static void Plan(eng::DesktopBridge& bridge, int id, std::int64_t delayMs) {
    bridge.CallStatic("plugin", "SetNotification",
                      {eng::BridgeArg::Int32(id), eng::BridgeArg::Int64(delayMs),
                       eng::BridgeArg::String("99 Names of Allah"), eng::BridgeArg::String("m")});
  }
  // A file that does not exist reads as an empty string, which is how the tests tell that a unit
  // was removed or never written.
  [[nodiscard]] std::string Unit(const eng::ReminderTimerSetup& s, const char* suffix) const {
    std::ifstream in(dir_ + "/units/" + eng::ReminderUnitName(s.dataDir, suffix));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  [[nodiscard]] bool Logged(const std::string& part) const {
    for (const auto& l : log_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // Compares whole calls, method and unit name together, whereas Logged accepts a part of a line.
  static bool Has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

  // Members are built in this order and destroyed in reverse: dir_ needs tmp_, the bus needs dir_,
  // and the bus is gone before its folder is.
  const testsupport::TempDir tmp_{"vorn_armed"};
  const std::string dir_ = tmp_.path();
  testsupport::PrivateBus bus_{dir_ + "/bus"};
  std::vector<std::string> log_;
  std::int64_t nowMs_ = kLocalMidnight + 21 * kHourMs + 30 * 60'000;  // 21:30 local
};

// Leaving the app at 21:30: the plan keeps the due times the app asked for, and the timer fires
// for the ones at night at 08:00 of the morning after.
TEST_F(ArmedTimer, ARemindersDueAtNightFiresAtEightAndThePlanKeepsItsTime) {
  testsupport::FakeSystemd systemd(bus_.address());
  const auto setup = TimerSetup("data");
  auto bridge = Bridge(setup);
  Plan(*bridge, 0, 3 * kHourMs);   // 00:30
  Plan(*bridge, 1, 3 * kDayMs);    // 21:30, three days on
  Plan(*bridge, 2, 12 * kHourMs);  // 09:30
  bridge->FlushPlan();
  // The calendar lines are sorted by firing time, not by id: 0, 2, 1. Id 1 is due at 21:30 on the
  // 25th, which is night, so it fires at 08:00 on the 26th, or 00:00 UTC.
  EXPECT_NE(Unit(setup, ".timer")
                .find("OnCalendar=2026-12-23 00:00:00 UTC\n"    // 08:00 local
                      "OnCalendar=2026-12-23 01:30:00 UTC\n"    // 09:30 local
                      "OnCalendar=2026-12-26 00:00:00 UTC\n"),  // 08:00 local
            std::string::npos)
      << Unit(setup, ".timer");
  // Only the timer is shifted; the plan still says 00:30.
  EXPECT_EQ(bridge->ReadPlan()[0].dueUnixMs, nowMs_ + 3 * kHourMs);
  const std::string timer = eng::ReminderUnitName(setup.dataDir, ".timer");
  const auto calls = systemd.calls();
  for (const std::string& call :
       {"LoadUnit " + eng::ReminderUnitName(setup.dataDir, ".service"), "LoadUnit " + timer,
        "EnableUnitFiles " + timer, "RestartUnit " + timer})
    EXPECT_TRUE(Has(calls, call)) << call;
  // The message after << is evaluated only when the check fails, so log_[0] is not read from an
  // empty log.
  EXPECT_TRUE(log_.empty()) << log_[0];
}

TEST_F(ArmedTimer, EachDataFolderHasATimerOfItsOwnAndQuittingOneLeavesTheOther) {
  testsupport::FakeSystemd systemd(bus_.address());
  const auto first = TimerSetup("first"), second = TimerSetup("second");
  ASSERT_NE(eng::ReminderUnitName(first.dataDir, ".timer"),
            eng::ReminderUnitName(second.dataDir, ".timer"));
  // The name depends on the folder's path alone, so a later start with the same folder finds the
  // units of the earlier one.
  EXPECT_EQ(eng::ReminderUnitName(first.dataDir, ".timer"),
            eng::ReminderUnitName(dir_ + "/first", ".timer"));
  auto a = Bridge(first), b = Bridge(second);
  Plan(*a, 0, kHourMs);
  Plan(*b, 0, 2 * kHourMs);
  a->FlushPlan();
  b->FlushPlan();
  EXPECT_FALSE(Unit(first, ".timer").empty());
  EXPECT_NE(Unit(second, ".service").find("\"" + second.dataDir + "\""), std::string::npos);
  // The first app's plan is emptied (its reminders cancelled); the second's timer stays.
  a->CallStatic("plugin", "CancelAll", {});
  // Flushing an empty plan takes both unit files away and stops the timer, but only those named
  // after this data folder.
  a->FlushPlan();
  EXPECT_TRUE(Unit(first, ".timer").empty());
  EXPECT_TRUE(Unit(first, ".service").empty());
  EXPECT_FALSE(Unit(second, ".timer").empty());
  EXPECT_FALSE(Unit(second, ".service").empty());
  const auto calls = systemd.calls();
  EXPECT_TRUE(Has(calls, "StopUnit " + eng::ReminderUnitName(first.dataDir, ".timer")));
  EXPECT_FALSE(Has(calls, "StopUnit " + eng::ReminderUnitName(second.dataDir, ".timer")));
}

// A unit systemd will not load would leave a timer that never runs: it is said, and not started.
TEST_F(ArmedTimer, AUnitSystemdDoesNotLoadIsSaidAndTheTimerIsNotStarted) {
  const auto setup = TimerSetup("data");
  const std::string service = eng::ReminderUnitName(setup.dataDir, ".service");
  // This callback supplies the load state reported for a unit: the service fails and the timer
  // loads, so a check of the timer alone would miss the failure.
  testsupport::FakeSystemd systemd(bus_.address(), [&](const std::string& unit) {
    return unit == service ? "bad-setting" : "loaded";
  });
  auto bridge = Bridge(setup);
  Plan(*bridge, 0, kHourMs);
  bridge->FlushPlan();
  EXPECT_TRUE(Logged("not shown: systemd did not load " + service + " (bad-setting)"));
  // rfind with position 0 matches only at the start of the string, so this reads as "does not
  // begin with RestartUnit".
  for (const auto& call : systemd.calls()) EXPECT_NE(call.rfind("RestartUnit", 0), 0u) << call;
}

// A program path systemd refuses is refused as a line break in it is, with the same line, and
// nothing is written for systemd.
TEST_F(ArmedTimer, AProgramPathSystemdRefusesIsSaidAsALineBreakIs) {
  testsupport::FakeSystemd systemd(bus_.address());
  for (const char* program : {"/opt/a$b/vorn", "/opt/a\nb/vorn"}) {
    // The log belongs to the fixture and would otherwise carry the first program's line into the
    // second round, where exactly one is expected.
    log_.clear();
    auto setup = TimerSetup("data");
    setup.program = program;
    auto bridge = Bridge(setup);
    Plan(*bridge, 0, kHourMs);
    bridge->FlushPlan();
    ASSERT_EQ(log_.size(), 1u) << program;
    EXPECT_EQ(log_[0],
              "Reminders stay in the plan and are not shown: the app's folders cannot be named in "
              "a systemd unit");
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/units")) << program;
  }
}

}  // namespace
