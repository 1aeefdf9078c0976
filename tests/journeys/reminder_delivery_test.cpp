#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/reminder_delivery.h"
#include "engine/backends/linux/desktop_bridge.h"
#include "engine/backends/linux/desktop_notices.h"
#include "engine/io/temp_file.h"
#include "tests/support/private_bus.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_launch.h"

namespace {

constexpr std::int64_t kNow = 1'800'000'000'000;  // unix milliseconds
constexpr std::int64_t kHour = 3'600'000;

// A plan on disk as the app left it, delivered against a bus of the test's own.
class Delivery : public ::testing::Test {
 protected:
  void SetUp() override {
    bus_ = std::make_unique<testsupport::PrivateBus>(dir_ + "/bus");
    ASSERT_FALSE(bus_->address().empty()) << "dbus-daemon did not start";
  }
  void TearDown() override { bus_.reset(); }
  // Reminders planned `hoursAgo` before now (negative: still to come).
  void Plan(const std::vector<std::pair<int, double>>& idsAndHoursAgo) {
    eng::DesktopBridge bridge(dir_ + "/data", {}, [] { return kNow; });
    for (const auto& [id, ago] : idsAndHoursAgo)
      bridge.CallStatic("plugin", "SetNotification",
                        {eng::BridgeArg::Int32(id),
                         eng::BridgeArg::Int64(static_cast<std::int64_t>(-ago * kHour)),
                         eng::BridgeArg::String("99 Names of Allah"),
                         eng::BridgeArg::String("Reminder " + std::to_string(id))});
    bridge.FlushPlan();
  }
  // A plan file as something other than the app may leave it.
  void PlanFile(const std::string& content) {
    std::filesystem::create_directories(dir_ + "/data");
    std::ofstream(dir_ + "/data/reminders.tsv", std::ios::binary) << content;
  }
  static std::string Row(int id, double hoursAgo, const std::string& message) {
    return std::to_string(id) + "\t" +
           std::to_string(kNow - static_cast<std::int64_t>(hoursAgo * kHour)) +
           "\t-\t99 Names of Allah\t" + message + "\n";
  }
  [[nodiscard]] bool Logged(const std::string& part) const {
    for (const auto& l : log_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<int> PlannedIds() {
    std::vector<int> ids;
    for (const auto& r : eng::DesktopBridge(dir_ + "/data").ReadPlan()) ids.push_back(r.id);
    return ids;
  }
  DeliveryOptions Options(const std::string& address) {
    DeliveryOptions o;
    o.dataDir = dir_ + "/data";
    o.assetDir = VORN_ASSET_DIR;
    o.busAddress = address;
    o.answerWait = std::chrono::seconds(5);
    o.now = [] { return kNow; };
    o.utcOffsetMinutes = [](std::int64_t) { return 8 * 60; };  // 16:00 at +08:00
    o.openApp = [this] { ++opened_; };
    o.log = [this](const std::string& line) { log_.push_back(line); };
    return o;
  }

  testsupport::TempDir tmp_{"vorn_delivery"};
  const std::string dir_ = tmp_.path();
  std::unique_ptr<testsupport::PrivateBus> bus_;
  int opened_ = 0;
  std::vector<std::string> log_;
};

TEST_F(Delivery, ShowsTheDueReminderWithTitleTextAndIconAndTakesItOutOfThePlan) {
  Plan({{0, 1}, {1, -70}, {2, -140}});
  testsupport::FakeNotifications service(bus_->address(), false);
  EXPECT_EQ(DeliverDueReminders(Options(bus_->address())), 0);
  const auto shown = service.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "99 Names of Allah");
  EXPECT_EQ(shown[0].body, "Reminder 0");
  EXPECT_EQ(shown[0].app, "99 Names of Allah");
  EXPECT_TRUE(std::filesystem::exists(shown[0].icon)) << shown[0].icon;
  EXPECT_EQ(std::filesystem::path(shown[0].icon).filename(), "app_icon.png");
  EXPECT_EQ(shown[0].actions, (std::vector<std::string>{"default", "Open"}));
  EXPECT_EQ(PlannedIds(), (std::vector<int>{1, 2}));
  EXPECT_EQ(opened_, 0);
}

TEST_F(Delivery, SeveralDueAtOnceShowOnlyTheLatestAndAllLeaveThePlan) {
  Plan({{0, 75}, {1, 3}, {2, -2}});
  testsupport::FakeNotifications service(bus_->address(), false);
  DeliverDueReminders(Options(bus_->address()));
  ASSERT_EQ(service.shown().size(), 1u);
  EXPECT_EQ(service.shown()[0].body, "Reminder 1");
  EXPECT_EQ(PlannedIds(), std::vector<int>{2});
}

TEST_F(Delivery, NothingDueShowsNothing) {
  Plan({{0, -1}, {1, -72}});
  testsupport::FakeNotifications service(bus_->address(), false);
  DeliverDueReminders(Options(bus_->address()));
  EXPECT_TRUE(service.shown().empty());
  EXPECT_EQ(PlannedIds(), (std::vector<int>{0, 1}));
}

TEST_F(Delivery, AClickOnTheReminderOpensTheApp) {
  Plan({{0, 1}});
  testsupport::FakeNotifications service(bus_->address(), true);
  DeliverDueReminders(Options(bus_->address()));
  EXPECT_EQ(opened_, 1);
  EXPECT_TRUE(PlannedIds().empty());
}

TEST_F(Delivery, WithoutANotificationServiceOrABusThePlanStays) {
  Plan({{0, 1}, {1, -70}});
  // A bus where nobody shows notices, and no bus at all.
  for (const std::string& address : {bus_->address(), "unix:path=" + dir_ + "/no-bus"}) {
    log_.clear();
    EXPECT_EQ(DeliverDueReminders(Options(address)), 0);
    EXPECT_EQ(PlannedIds(), (std::vector<int>{0, 1})) << address;
    ASSERT_EQ(log_.size(), 1u) << address;
    EXPECT_NE(log_[0].find("stay in the plan"), std::string::npos) << log_[0];
  }
}

constexpr const char* kHeader = "id\tdue_unix_ms\tdue_utc\ttitle\tmessage\n";

// A row whose text the notification service cannot take (not UTF-8) used to stop every
// delivery after it; it is dropped when the plan is read, and the queue goes on.
TEST_F(Delivery, ARowThatIsNotUtf8IsDroppedAndTheNextDueOneIsShown) {
  PlanFile(std::string(kHeader) + Row(0, 1, "caf\xe9") + Row(1, 2, "Reminder 1") +
           Row(2, -70, "Reminder 2"));
  testsupport::FakeNotifications service(bus_->address(), false);
  DeliverDueReminders(Options(bus_->address()));
  ASSERT_EQ(service.shown().size(), 1u);
  EXPECT_EQ(service.shown()[0].body, "Reminder 1");
  EXPECT_EQ(PlannedIds(), std::vector<int>{2});
  EXPECT_TRUE(Logged("line 2: message is not UTF-8")) << log_[0];
}

// The service reads its bodies as markup: a message shows as the text it is, and a long one is
// cut to what a notice shows.
TEST_F(Delivery, MarkupInAMessageIsShownAsTextAndALongMessageIsCut) {
  const std::string longer(300, 'a');
  for (const bool markup : {true, false}) {
    PlanFile(std::string(kHeader) + Row(0, 1, "<b>Zandoo</b> & \"Pellavi\"") + Row(1, -1, longer));
    testsupport::FakeNotifications service(bus_->address(), false, markup);
    DeliverDueReminders(Options(bus_->address()));
    ASSERT_EQ(service.shown().size(), 1u);
    EXPECT_EQ(service.shown()[0].body, markup ? "&lt;b&gt;Zandoo&lt;/b&gt; &amp; \"Pellavi\""
                                              : "<b>Zandoo</b> & \"Pellavi\"");
  }
  EXPECT_EQ(eng::NoticeBodyText(longer, true), std::string(240, 'a') + "\u2026");
  EXPECT_EQ(eng::NoticeBodyText("\u0623\u0644\u0644\u0647", false), "\u0623\u0644\u0644\u0647");
}

// A folder where the plan cannot be rewritten (read-only, full): the due reminder would be shown
// at every delivery. It is not shown, and the log says why.
TEST_F(Delivery, AReminderThatCannotLeaveThePlanIsNotShownAtAll) {
  Plan({{0, 1}, {1, -70}});
  // A folder in the way of this process's temp file fails every write of the plan, also as root.
  std::filesystem::create_directories(eng::OwnTempPath(dir_ + "/data/reminders.tsv"));
  testsupport::FakeNotifications service(bus_->address(), false);
  for (int delivery = 0; delivery < 2; ++delivery) DeliverDueReminders(Options(bus_->address()));
  EXPECT_TRUE(service.shown().empty());
  EXPECT_EQ(PlannedIds(), (std::vector<int>{0, 1}));
  EXPECT_TRUE(Logged("not shown: the plan cannot be changed"));
}

// Rows the app never wrote (ids past 30, repeats, a missing header) are no reminders of the app.
TEST_F(Delivery, OnlyTheSeriesTheAppPlansIsDelivered) {
  std::string rows;
  for (int id = 0; id < 1000; ++id) rows += Row(id, id < 31 ? -1 : 1, "Reminder");
  rows += Row(0, 1, "a repeat of id 0");
  rows += "12abc\t" + std::to_string(kNow) + "\t-\t99 Names of Allah\tReminder\n";
  PlanFile(kHeader + rows);
  testsupport::FakeNotifications service(bus_->address(), false);
  DeliverDueReminders(Options(bus_->address()));
  EXPECT_TRUE(service.shown().empty());
  EXPECT_EQ(PlannedIds().size(), 31u);
  EXPECT_TRUE(
      Logged("dropped 971 rows the app did not plan (line 33: id 31 is not one the app "
             "plans;"));

  // Without the header the first row is no header to skip: the file is not the app's plan.
  log_.clear();
  PlanFile(Row(0, 1, "Reminder 0") + Row(1, 2, "Reminder 1"));
  DeliverDueReminders(Options(bus_->address()));
  EXPECT_TRUE(service.shown().empty());
  EXPECT_TRUE(Logged("is damaged (line 1: not the reminder plan's header)"));
}

// At night where the computer is, a due reminder waits for the morning; a zone changed since,
// or a clock set back after it was shown, shows it no second time.
TEST_F(Delivery, AtNightTheDueReminderWaitsForTheMorningAndIsShownOnce) {
  Plan({{0, 1}, {1, -70}});
  testsupport::FakeNotifications service(bus_->address(), false);
  auto at = [&](std::int64_t nowMs, int offsetMinutes) {
    DeliveryOptions o = Options(bus_->address());
    o.now = [nowMs] { return nowMs; };
    o.utcOffsetMinutes = [offsetMinutes](std::int64_t) { return offsetMinutes; };
    DeliverDueReminders(o);
  };
  at(kNow, -9 * 60);  // 23:00 at -09:00
  EXPECT_TRUE(service.shown().empty());
  EXPECT_EQ(PlannedIds(), (std::vector<int>{0, 1}));
  EXPECT_TRUE(Logged("The due reminders wait until 08:00"));
  at(kNow + 9 * kHour, -9 * 60);  // 08:00 there
  ASSERT_EQ(service.shown().size(), 1u);
  EXPECT_EQ(PlannedIds(), std::vector<int>{1});
  at(kNow + 9 * kHour, 8 * 60);    // the zone changes to +08:00: 01:00 there
  at(kNow - 2 * kHour, 8 * 60);    // the clock set back before the due time: 14:00 there
  at(kNow + 10 * kHour, -9 * 60);  // and 09:00 at -09:00 again
  EXPECT_EQ(service.shown().size(), 1u);
  EXPECT_EQ(PlannedIds(), std::vector<int>{1});
}

}  // namespace
