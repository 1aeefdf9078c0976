// How much faster than real time the headless driver runs a scripted two-minute visit.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

namespace {

// Two minutes of game time: home, the flash cards with drags, taps, arrows and a language
// switch, back home, the mini game and home again.
void TwoMinuteVisit(HeadlessSession& s) {
  auto run = [&](std::string command, std::vector<std::string> args) {
    (void)s.Execute({0, std::move(command), std::move(args)});
  };
  run("wait", {"3"});
  run("tap", {"Canvas/FlashCardButton"});
  run("wait", {"3"});
  for (int i = 0; i < 12; ++i) {
    run("drag", {"600", "620", "150", "620", "0.3"});
    run("wait", {"2"});
    run("tap", {"UI/RightButton"});
    run("wait", {"1.5"});
    if (i % 4 == 0) run("tap", {"UI/LangToggle"});
    run("wait", {"2"});
  }
  run("key", {"back"});
  run("wait", {"3"});
  run("tap", {"Canvas/MiniGameButton"});
  run("wait", {"10"});
  run("key", {"back"});
  const double left = 120.0 - s.engine().time().time;
  if (left > 0) run("wait", {std::to_string(left)});
}

void BM_HeadlessTwoMinuteVisit(benchmark::State& state) {
  double gameSeconds = 0;
  for (auto _ : state) {
    HeadlessSession s(BenchOptions());
    s.Launch();
    s.Frame();
    TwoMinuteVisit(s);
    gameSeconds += s.engine().time().time;
  }
  state.counters["game_s_per_iter"] = gameSeconds / static_cast<double>(state.iterations());
  // Game seconds per wall second: how many times faster than real time.
  state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessTwoMinuteVisit)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
