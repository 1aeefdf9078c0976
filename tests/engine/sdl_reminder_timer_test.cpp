/*
 * Checks the text of the systemd service and timer units that deliver reminders, and what the
 * desktop bridge does when systemd cannot be reached. Argument quoting is tested by itself first,
 * then inside the service's ExecStart line, and the timer's due times after that. The last test
 * runs a DesktopBridge against a missing bus and a private one, with a fixed clock and temporary
 * folders.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/backends/sdl/desktop_bridge.h"
#include "engine/backends/sdl/reminder_timer.h"
#include "tests/support/private_bus.h"
#include "tests/support/temp_dir.h"

namespace {

struct QuoteCase {
  // Becomes part of the test's name, so it may hold only letters and digits.
  const char* name;
  std::string in;
  // Empty when the argument has to be refused.
  std::optional<std::string> out;
};

class UnitArgument : public ::testing::TestWithParam<QuoteCase> {};

// Quotes alone are not enough: systemd still expands % and $ inside them, so both are doubled, and
// quotes and backslashes get a backslash. /data/%h/100% becomes "/data/%%h/100%%". A line break is
// refused, as it would end the ExecStart line and start another directive.
TEST_P(UnitArgument, ReachesTheProgramUnchangedOrIsRefused) {
  EXPECT_EQ(eng::QuoteUnitArgument(GetParam().in), GetParam().out);
}

// Among the refused bytes, c0 af is a two-byte form of the slash, ed a0 80 is the surrogate
// U+D800, and f4 90 80 80 is U+110000, one past the last code point.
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

// The program and asset paths contain a space, so the service text is right only if each argument
// is quoted.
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
  EXPECT_NE(text->find("\n[Service]\nType=oneshot\n"
                       "ExecStart=\"/opt/vorn app/vorn\" \"--deliver-reminders\" \"--data-dir\" "
                       "\"/home/u/.local/share/vorn-names\" \"--asset-dir\" "
                       "\"/opt/vorn app/assets\"\n"),
            std::string::npos)
      << *text;
  // A program without an absolute path yields no service text at all.
  auto relative = UnitSetup();
  relative.program = "vorn";
  EXPECT_FALSE(eng::ReminderServiceText(relative));
  // One argument that cannot be quoted refuses the whole unit; written as it stands, this one
  // would open a second [Service] section.
  auto broken = UnitSetup();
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
  // Due times are in milliseconds but the timer lines are in whole seconds, so the extra 500 ms
  // round up to 04:00:01. Rounding down would fire before the reminder is due.
  const std::string text = eng::ReminderTimerText({first, first + 3 * 86'400'000 + 500});
  EXPECT_NE(text.find("[Timer]\nOnCalendar=2026-12-22 04:00:00 UTC\n"
                      "OnCalendar=2026-12-25 04:00:01 UTC\n"),
            std::string::npos)
      << text;
  // Has systemd run the service when the timer is next activated if a due time passed while it was
  // inactive.
  EXPECT_NE(text.find("\nPersistent=true\n"), std::string::npos);
  // The last due time a plan can hold stays in 2199 when rounded up; the top of the type does
  // not overflow.
  EXPECT_NE(
      eng::ReminderTimerText({eng::kLatestDueUnixMs}).find("OnCalendar=2199-12-31 23:59:59 UTC\n"),
      std::string::npos);
  // Rounding up by adding first would overflow here, so it is enough that a calendar line comes
  // out.
  EXPECT_NE(eng::ReminderTimerText({INT64_MAX}).find("OnCalendar="), std::string::npos);
  EXPECT_NE(text.find("[Install]\nWantedBy=timers.target\n"), std::string::npos);
}

// Without a session bus, or with one that has no systemd user manager, the plan is written and
// kept, nothing is written for systemd, and it is said once.
TEST(ReminderTimer, WithoutABusOrSystemdThePlanStaysAndItIsSaidOnce) {
  const testsupport::TempDir tmp("vorn_timer");
  const std::string& dir = tmp.path();
  testsupport::PrivateBus bus(dir + "/bus");
  // Without a running bus the second address below would not test a bus that lacks systemd.
  ASSERT_FALSE(bus.address().empty());
  // The first address has no socket behind it; the second is a live bus with no systemd user
  // manager on it.
  for (const std::string& address : {"unix:path=" + dir + "/no-bus", bus.address()}) {
    // A fresh log and bridge for each address, so the single line is counted for each separately.
    std::vector<std::string> log;
    eng::DesktopBridge bridge(
        dir + "/data", [&](const std::string& l) { log.push_back(l); },
        [] { return std::int64_t{1'800'000'000'000}; });
    auto setup = UnitSetup(dir + "/units");
    setup.busAddress = address;
    bridge.DeliverPlan(setup);
    // The second round sets the same three ids to later times, from 1, 2 and 3 times 3'600'000 to
    // 2, 3 and 4 times. The plan must then hold three entries, not six, and the second flush must
    // not log the message again.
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

}  // namespace
