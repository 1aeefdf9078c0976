/*
 * Pins down what LocalNotification sends over the platform bridge: the class, the method, and the
 * type, value and position of the arguments. All tests but the last hand it a CapturingBridge,
 * which only records, and then compare the record by index or through ExpectArgs. The last one
 * puts a DesktopBridge behind the same calls and reads its plan back, so sender and reader are
 * checked against each other. Arguments are known by position alone, so a change of order or width
 * has to be made on both sides together.
 */
#include "notifications/local_notification.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/backends/linux/desktop_bridge.h"
#include "tests/support/temp_dir.h"

namespace {

using eng::BridgeArg;
using Type = BridgeArg::Type;

// Holds its own copies, so a recorded call can still be read after the sender's arguments are
// gone.
struct Call {
  std::string cls, method;
  std::vector<BridgeArg> args;
};

// Keeps every call as it was made.
class CapturingBridge : public eng::PlatformBridge {
 public:
  void CallStatic(const std::string& cls, const std::string& method,
                  const std::vector<BridgeArg>& args) override {
    calls.push_back({cls, method, args});
  }
  // From here down the overrides record nothing; calls.size() counts CallStatic alone.
  void OpenURL(const std::string&) override {}
  std::vector<std::string> InstalledPackages() override { return {}; }
  int ShowAlertDialog(const eng::AlertDialogSpec&, std::function<void(int, eng::DialogButton)>,
                      std::function<void(int)>) override {
    return 0;
  }
  void DismissAlertDialog(int) override {}
  std::vector<Call> calls;
};

// I32, I64 and Str keep the expected lists short while still showing the wire type at each
// position.
BridgeArg I32(std::int32_t v) {
  return BridgeArg::Int32(v);
}
BridgeArg I64(std::int64_t v) {
  return BridgeArg::Int64(v);
}
BridgeArg Str(std::string s) {
  return BridgeArg::String(std::move(s));
}

// Wire type and value together: a 64-bit delay sent as 32 bits is a fault even when it fits.
void ExpectArgs(const std::vector<BridgeArg>& got, const std::vector<BridgeArg>& want) {
  // A fatal check leaves only this helper, not the test that called it. It has to come first, or
  // the loop could read past the end of got.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    // Messages count from 1, so "argument 2" is args[1], the delay.
    EXPECT_EQ(got[i].type, want[i].type) << "argument " << i + 1;
    if (want[i].type == Type::String)
      EXPECT_EQ(got[i].text, want[i].text) << "argument " << i + 1;
    else
      EXPECT_EQ(got[i].number, want[i].number) << "argument " << i + 1;
  }
}

// Packs to 255 * 65536 + 68 * 256 + 68 = 16729156, the number expected in several tests below.
constexpr NotificationColor kRed{255, 68, 68, 255};

using PlanFn = void (*)(eng::PlatformBridge&, std::int32_t, std::int64_t, const std::string&,
                        const std::string&, NotificationColor, bool, bool, bool, const std::string&,
                        NotificationExecuteMode);

TEST(LocalNotification, EachUnitBecomesSixtyFourBitMilliseconds) {
  struct Case {
    const char* name;
    // The four unit functions share one signature, so one pointer type holds them all.
    // SendNotification also has a form taking a chrono span; the type of this member picks the one
    // with a 64-bit count.
    PlanFn plan;
    // The delay is in the unit of the function, ms is what must be sent. 90 days are 90 *
    // 86'400'000 = 7'776'000'000 ms, above the 32-bit limit of 2'147'483'647. Negative delays pass
    // through as they are, and a product too far below zero stops at the lowest value.
    std::int64_t delay, ms;
  } cases[] = {
      {"seconds", &LocalNotification::SendNotification, 5, 5'000},
      {"minutes", &LocalNotification::MinutesNotification, 2, 120'000},
      {"hours", &LocalNotification::HoursNotification, 3, 10'800'000},
      {"days", &LocalNotification::DaysNotification, 3, 259'200'000},
      // Beyond 32 bits: the last reminder of the series.
      {"days", &LocalNotification::DaysNotification, 90, 7'776'000'000},
      {"days", &LocalNotification::DaysNotification, 0, 0},
      {"seconds", &LocalNotification::SendNotification, -4, -4'000},
      // Far beyond any sensible delay the product stops at the top instead of wrapping round.
      {"days", &LocalNotification::DaysNotification, std::numeric_limits<std::int64_t>::max() / 2,
       std::numeric_limits<std::int64_t>::max()},
      {"hours", &LocalNotification::HoursNotification, std::numeric_limits<std::int64_t>::min(),
       std::numeric_limits<std::int64_t>::min()},
  };
  for (const Case& c : cases) {
    CapturingBridge bridge;
    c.plan(bridge, 4, c.delay, "t", "m", kRed, true, true, true, "app_icon",
           NotificationExecuteMode::Exact);
    ASSERT_EQ(bridge.calls.size(), 1u) << c.name;
    EXPECT_EQ(bridge.calls[0].method, "SetNotification") << c.name;
    // Has to be fatal, since the next lines index into args.
    ASSERT_EQ(bridge.calls[0].args.size(), 13u) << c.name;
    EXPECT_EQ(bridge.calls[0].args[1].type, Type::Int64) << c.name << " " << c.delay;
    EXPECT_EQ(bridge.calls[0].args[1].number, c.ms) << c.name << " " << c.delay;
  }
}

TEST(LocalNotification, SetNotificationSendsThirteenArgumentsInOrder) {
  CapturingBridge bridge;
  // Mixed switches, so that a swapped pair shows.
  LocalNotification::HoursNotification(bridge, 7, 3, "Title", "Text", kRed, true, false, true,
                                       "app_icon", NotificationExecuteMode::ExactAndAllowWhileIdle);
  LocalNotification::DaysNotification(bridge, 30, 90, "T2", "M2", {1, 2, 3, 0}, false, true, false,
                                      "", NotificationExecuteMode::Inexact);
  ASSERT_EQ(bridge.calls.size(), 2u);
  for (const Call& c : bridge.calls) EXPECT_EQ(c.cls, LocalNotification::fullClassName);
  // The message travels twice, at positions 4 and 5, and the three switches follow as 1 or 0 at
  // positions 6 to 8.
  ExpectArgs(bridge.calls[0].args,
             {I32(7), I64(10'800'000), Str("Title"), Str("Text"), Str("Text"), I32(1), I32(0),
              I32(1), Str("app_icon"), Str("notify_icon_big"), I32(16729156), I32(2),
              Str(LocalNotification::mainActivityClassName)});
  // The colour {1, 2, 3} gives 65536 + 2 * 256 + 3 = 66051, so swapped channels would change the
  // number.
  ExpectArgs(bridge.calls[1].args,
             {I32(30), I64(7'776'000'000), Str("T2"), Str("M2"), Str("M2"), I32(0), I32(1), I32(0),
              Str(""), Str("notify_icon_big"), I32(66051), I32(0),
              Str(LocalNotification::mainActivityClassName)});
}

TEST(LocalNotification, ColourPacksRedGreenBlueAndDropsAlpha) {
  struct Case {
    NotificationColor c;
    // A lone 1 in one channel shows that channel's place: 1 for blue, 256 for green, 65536 for
    // red. Alpha varies between the rows and must not change the result.
    std::int32_t packed;
  } cases[] = {
      {{255, 68, 68, 255}, 16729156},
      {{255, 68, 68, 0}, 16729156},
      {{0, 0, 0, 255}, 0},
      {{255, 255, 255, 255}, 16777215},
      {{0, 0, 1, 9}, 1},
      {{0, 1, 0, 9}, 256},
      {{1, 0, 0, 9}, 65536},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocalNotification::PackColor(c.c), c.packed);
    CapturingBridge bridge;
    LocalNotification::SendNotification(bridge, 0, 1, "t", "m", c.c, true, true, true, "",
                                        NotificationExecuteMode::Exact);
    // Position 11 carries the colour. Reading through at() throws if the call or the argument is
    // absent, where plain indexing would be undefined.
    EXPECT_EQ(bridge.calls.at(0).args.at(10).number, c.packed);
  }
}

TEST(LocalNotification, ExecutionModesTravelAsTheirValues) {
  // These numbers are what the receiving side gets, so renumbering the enum would change the
  // meaning of a call without any compile error.
  const std::pair<NotificationExecuteMode, std::int32_t> modes[] = {
      {NotificationExecuteMode::Inexact, 0},
      {NotificationExecuteMode::Exact, 1},
      {NotificationExecuteMode::ExactAndAllowWhileIdle, 2},
  };
  for (const auto& [mode, value] : modes) {
    CapturingBridge bridge;
    LocalNotification::MinutesNotification(bridge, 1, 1, "t", "m", kRed, true, true, true, "",
                                           mode);
    EXPECT_EQ(bridge.calls.at(0).args.at(11).type, Type::Int32);
    EXPECT_EQ(bridge.calls.at(0).args.at(11).number, value);
  }
}

TEST(LocalNotification, RepeatingFormHasTimeoutSmallIconAndNoMode) {
  CapturingBridge bridge;
  // The first delay and the timeout are both given in seconds and sent as 64-bit milliseconds: 60
  // becomes 60'000, and 3'000'000 becomes 3'000'000'000, which no longer fits in 32 signed bits.
  LocalNotification::SendRepeatingNotification(bridge, 3, 60, 3'000'000, "T", "M", kRed, false,
                                               true, true, "big");
  ASSERT_EQ(bridge.calls.size(), 1u);
  EXPECT_EQ(bridge.calls[0].cls, LocalNotification::fullClassName);
  EXPECT_EQ(bridge.calls[0].method, "SetRepeatingNotification");
  // The timeout at position 6 pushes the switches on to 7 to 9, and no mode is sent. That makes
  // thirteen arguments again, so the count alone cannot tell this form from the one-time form.
  ExpectArgs(bridge.calls[0].args,
             {I32(3), I64(60'000), Str("T"), Str("M"), Str("M"), I64(3'000'000'000), I32(0), I32(1),
              I32(1), Str("big"), Str("notify_icon_small"), I32(16729156),
              Str(LocalNotification::mainActivityClassName)});
}

TEST(LocalNotification, CancelSendsTheIdAndCancelAllNothing) {
  CapturingBridge bridge;
  LocalNotification::CancelNotification(bridge, 30);
  LocalNotification::CancelAllNotifications(bridge);
  ASSERT_EQ(bridge.calls.size(), 2u);
  EXPECT_EQ(bridge.calls[0].method, "CancelNotification");
  ExpectArgs(bridge.calls[0].args, {I32(30)});
  EXPECT_EQ(bridge.calls[1].method, "CancelAll");
  EXPECT_TRUE(bridge.calls[1].args.empty());
  for (const Call& c : bridge.calls) EXPECT_EQ(c.cls, LocalNotification::fullClassName);
}

TEST(LocalNotification, SpanFormSendsWholeSecondsWithItsOwnDefaults) {
  using namespace std::chrono_literals;
  struct Case {
    std::chrono::milliseconds span;
    std::int64_t ms;
  } cases[] = {{90min, 5'400'000}, {2500ms, 2'000}, {999ms, 0}, {72h, 259'200'000}};
  // The span is cut to whole seconds before it becomes milliseconds: 2500 ms is sent as 2'000 and
  // 999 ms as 0. Left to the defaults, all three switches are on, the colour is white (16777215)
  // and the mode is 0, Inexact.
  for (const Case& c : cases) {
    CapturingBridge bridge;
    LocalNotification::SendNotification(bridge, 9, c.span, "T", "M");
    ASSERT_EQ(bridge.calls.size(), 1u);
    ExpectArgs(bridge.calls[0].args,
               {I32(9), I64(c.ms), Str("T"), Str("M"), Str("M"), I32(1), I32(1), I32(1), Str(""),
                Str("notify_icon_big"), I32(16777215), I32(0),
                Str(LocalNotification::mainActivityClassName)});
  }
}

// The desktop keeps what a phone would have planned; it must read the positions we send.
TEST(LocalNotification, DesktopPlanReadsIdDelayTitleAndMessage) {
  // Declared before the bridge, so the directory is still there for as long as the bridge may use
  // it.
  const testsupport::TempDir tmp("vorn-notify");
  const std::string& dir = tmp.path();
  // A fixed time makes the due times exact: id 0 is due at now + 10'800'000, three hours on.
  const std::int64_t now = 1'800'000'000'000;
  std::vector<std::string> log;
  {
    // Both callbacks refer to locals of the test, which therefore have to outlive the bridge. The
    // inner block ends the bridge before log is checked, so a line written while it closes down
    // would count too.
    eng::DesktopBridge desktop(
        dir, [&](const std::string& l) { log.push_back(l); }, [&] { return now; });
    LocalNotification::HoursNotification(desktop, 0, 3, "Title", "Soon", kRed, true, true, true,
                                         "app_icon", NotificationExecuteMode::Exact);
    LocalNotification::DaysNotification(desktop, 30, 90, "Title", "Later", kRed, true, true, true,
                                        "app_icon", NotificationExecuteMode::Exact);
    LocalNotification::DaysNotification(desktop, 5, 1, "Title", "Gone", kRed, true, true, true,
                                        "app_icon", NotificationExecuteMode::Exact);
    LocalNotification::CancelNotification(desktop, 5);
    // Id 5 is missing because it was cancelled; the other two must stay untouched by that.
    const std::vector<eng::PlannedReminder> want{{0, now + 10'800'000, "Title", "Soon"},
                                                 {30, now + 7'776'000'000, "Title", "Later"}};
    EXPECT_EQ(desktop.ReadPlan(), want);
    LocalNotification::CancelAllNotifications(desktop);
    EXPECT_TRUE(desktop.ReadPlan().empty());
  }
  EXPECT_TRUE(log.empty());
}

}  // namespace
