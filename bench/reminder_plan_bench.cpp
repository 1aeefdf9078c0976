// The reminder plan as something other than the app may leave it: far more rows than the 31 the
// app plans. Measures the app's re-plan at start-up and when it leaves the screen (31 cancels,
// 31 plans, one write) over such a file, and the delivery of that many due rows.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "desktop/reminder_delivery.h"
#include "engine/backends/linux/desktop_bridge.h"
#include "tests/support/private_bus.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr std::int64_t kNow = 1'800'000'000'000;  // unix milliseconds

void WritePlanRows(const std::string& dataDir, std::int64_t rows, std::int64_t dueMs) {
  std::filesystem::create_directories(dataDir);
  std::ofstream out(dataDir + "/reminders.tsv");
  out << "id\tdue_unix_ms\tdue_utc\ttitle\tmessage\n";
  for (std::int64_t i = 0; i < rows; ++i)
    out << i << '\t' << dueMs << "\t-\t99 Names of Allah\tHave you try the mini game?\n";
}

void BM_ReplanOverALargePlan(benchmark::State& state) {
  const testsupport::TempDir tmp("vorn_plan_bench");
  const std::string data = tmp.path() + "/data";
  for (auto _ : state) {
    state.PauseTiming();
    WritePlanRows(data, state.range(0), kNow + 86'400'000);
    state.ResumeTiming();
    eng::DesktopBridge bridge(data, {}, [] { return kNow; });
    for (int id = 0; id < 31; ++id)
      bridge.CallStatic("plugin", "CancelNotification", {eng::BridgeArg::Int32(id)});
    for (int id = 0; id < 31; ++id)
      bridge.CallStatic("plugin", "SetNotification",
                        {eng::BridgeArg::Int32(id), eng::BridgeArg::Int64(10'800'000),
                         eng::BridgeArg::String("99 Names of Allah"),
                         eng::BridgeArg::String("Have you try the mini game?")});
    bridge.FlushPlan();
  }
  state.counters["rows"] = static_cast<double>(state.range(0));
}
// 950 rows is about the largest plan file that is still read (64 KiB).
BENCHMARK(BM_ReplanOverALargePlan)
    ->Arg(31)
    ->Arg(950)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Every row due: the delivery shows one and takes all of them out of the plan.
void BM_DeliverManyDueRows(benchmark::State& state) {
  const testsupport::TempDir tmp("vorn_plan_bench");
  const std::string data = tmp.path() + "/data";
  testsupport::PrivateBus bus(tmp.path() + "/bus");
  testsupport::FakeNotifications service(bus.address(), false);
  for (auto _ : state) {
    state.PauseTiming();
    WritePlanRows(data, state.range(0), kNow - 1000);
    state.ResumeTiming();
    DeliveryOptions o;
    o.dataDir = data;
    o.assetDir = VORN_ASSET_DIR;
    o.busAddress = bus.address();
    o.answerWait = std::chrono::milliseconds(0);
    o.now = [] { return kNow; };
    DeliverDueReminders(o);
  }
  state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_DeliverManyDueRows)
    ->Arg(31)
    ->Arg(950)
    ->Arg(10'000)
    ->Arg(30'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
