// The flash-card screen: entering it (99 cards with calligraphy and texts) and a frame while
// dragging, update and draw.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "bench/bench_support.h"
#include "engine/backends/sdl/sdl_renderer.h"

namespace {

// SDL_ttf started for one benchmark, as the window and the screenshots start it: without it no
// text is drawn at all.
class TextDrawing {
 public:
  TextDrawing() { TTF_Init(); }
  ~TextDrawing() { TTF_Quit(); }
  TextDrawing(const TextDrawing&) = delete;
  TextDrawing& operator=(const TextDrawing&) = delete;
};

// Launches and runs until the home screen shows.
void ShowHome(HeadlessSession& s) {
  s.Launch();
  s.Frame();
  s.Wait(2.6);
}

// From the home screen into the flash cards: the time of the frame that builds the deck, and
// the heap it adds over the home screen.
void BM_EnterFlashCards(benchmark::State& state) {
  double heapAdded = 0;
  for (auto _ : state) {
    state.PauseTiming();
    HeadlessSession s(BenchOptions("1_Homepage"));
    ShowHome(s);
    const double before = HeapBytes();
    s.engine().LoadScene("2_FlashCard");
    state.ResumeTiming();
    s.Frame();  // the load happens at the end of this frame
    state.PauseTiming();
    heapAdded += HeapBytes() - before;
    state.ResumeTiming();
  }
  state.counters["heap_added_MB"] = heapAdded / static_cast<double>(state.iterations()) / 1e6;
}
BENCHMARK(BM_EnterFlashCards)->Unit(benchmark::kMillisecond)->Iterations(5);

// Resident memory in bytes.
double ResidentBytes() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * 4096.0;
}

// Entering the screen as a person sees it: the frame that builds the deck and the first
// frame drawn (pictures loaded, calligraphy and texts rendered), beside the home screen drawn.
void BM_EnterFlashCardsAndDraw(benchmark::State& state) {
  const TextDrawing text;
  double added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    HeadlessSession s(BenchOptions("1_Homepage"));
    ShowHome(s);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
      eng::SdlRenderer renderer(sdl, s.engine().assets());
      renderer.Draw(s.engine().BuildDrawList());
      const double before = ResidentBytes();
      s.engine().LoadScene("2_FlashCard");
      state.ResumeTiming();
      s.Frame();
      renderer.Draw(s.engine().BuildDrawList());
      state.PauseTiming();
      added += ResidentBytes() - before;
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    state.ResumeTiming();
  }
  state.counters["resident_added_MB"] = added / static_cast<double>(state.iterations()) / 1e6;
}
BENCHMARK(BM_EnterFlashCardsAndDraw)->Unit(benchmark::kMillisecond)->Iterations(3);

// Entering the screen as the browser does: the frame that builds the deck and the frame that
// starts it, then its first picture made a slice per frame (as many slices of the browser's
// 12 ms as it takes) and drawn. The longest slice is what a frame of the page then costs.
void BM_EnterFlashCardsInSlices(benchmark::State& state) {
  const TextDrawing text;
  double slices = 0, longestMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    HeadlessSession s(BenchOptions("1_Homepage"));
    ShowHome(s);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
      eng::SdlRenderer renderer(sdl, s.engine().assets());
      renderer.Draw(s.engine().BuildDrawList());
      s.engine().LoadScene("2_FlashCard");
      state.ResumeTiming();
      s.Frame();
      s.Frame();
      const eng::DrawList list = s.engine().BuildDrawList();
      for (bool ready = false; !ready;) {
        const auto started = std::chrono::steady_clock::now();
        ready = renderer.Prepare(list, 0.012);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - started;
        longestMs = std::max(longestMs, took.count());
        ++slices;
      }
      renderer.Draw(list);
      state.PauseTiming();
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    state.ResumeTiming();
  }
  state.counters["slices"] = slices / static_cast<double>(state.iterations());
  state.counters["longest_slice_ms"] = longestMs;
}
BENCHMARK(BM_EnterFlashCardsInSlices)->Unit(benchmark::kMillisecond)->Iterations(3);

// A finger held on the deck of an open flash-card screen, swept back and forth a frame at a
// time.
class Drag {
 public:
  Drag() : s_(BenchOptions("2_FlashCard")) {
    s_.Launch();
    s_.Frame();
    s_.Wait(4.5);
    s_.engine().input().PointerDown(0, {x_, 620});
    s_.Frame();
  }
  ~Drag() { s_.engine().input().PointerUp(0, {x_, 620}); }
  Drag(const Drag&) = delete;
  Drag& operator=(const Drag&) = delete;

  void NextFrame() {
    x_ += step_;
    if (x_ < 200 || x_ > 520) step_ = -step_;
    s_.engine().input().PointerMove(0, {x_, 620});
    s_.Frame();
  }
  [[nodiscard]] eng::Engine& engine() { return s_.engine(); }

 private:
  HeadlessSession s_;
  float x_ = 500, step_ = -6;
};

// One frame of a finger drag: the engine's update plus drawing the frame with the same renderer
// the window uses (software, offscreen).
void BM_DragFrame(benchmark::State& state) {
  const TextDrawing text;
  Drag drag;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  {
    eng::SdlRenderer renderer(sdl, drag.engine().assets());
    renderer.Draw(drag.engine().BuildDrawList());  // warm the caches of what is on screen
    const int before = renderer.rasterisations();
    for (auto _ : state) {
      drag.NextFrame();
      renderer.Draw(drag.engine().BuildDrawList());
    }
    // Pictures and texts made during the drag: each one is a render and a texture upload.
    state.counters["rasterised_per_frame"] =
        static_cast<double>(renderer.rasterisations() - before) /
        static_cast<double>(state.iterations());
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMicrosecond);

// A sweep across the deck as a finger on a phone makes it: from 85 % to 15 % of the width in
// 72 frames and back, lifting the finger in between, drawn on a phone's screen. Cards come into
// view and every visible card changes its size on screen every frame.
void BM_DragSweepFrame(benchmark::State& state) {
  constexpr int kW = 1080, kH = 2400, kFrames = 72;
  const TextDrawing text;
  LaunchOptions options = BenchOptions("2_FlashCard");
  options.screenWidth = kW;
  options.screenHeight = kH;
  HeadlessSession s(options);
  s.Launch();
  s.Frame();
  s.Wait(4.5);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  {
    eng::SdlRenderer renderer(sdl, s.engine().assets());
    renderer.Draw(s.engine().BuildDrawList());
    const int before = renderer.rasterisations(), opened = renderer.fontOpens(),
              fitted = renderer.fits();
    int frame = 0;
    bool leftward = true;
    for (auto _ : state) {
      const float from = leftward ? 0.85f : 0.15f, to = leftward ? 0.15f : 0.85f;
      const eng::Vec2 at{kW * (from + (to - from) * static_cast<float>(frame) / kFrames),
                         kH * 0.5f};
      if (frame == 0)
        s.engine().input().PointerDown(0, at);
      else
        s.engine().input().PointerMove(0, at);
      if (frame == kFrames) {
        s.engine().input().PointerUp(0, at);
        frame = 0;
        leftward = !leftward;
      } else {
        ++frame;
      }
      s.Frame();
      renderer.Draw(s.engine().BuildDrawList());
    }
    state.counters["rasterised_per_frame"] =
        static_cast<double>(renderer.rasterisations() - before) /
        static_cast<double>(state.iterations());
    state.counters["fonts_opened_per_frame"] = static_cast<double>(renderer.fontOpens() - opened) /
                                               static_cast<double>(state.iterations());
    state.counters["texts_fitted_per_frame"] =
        static_cast<double>(renderer.fits() - fitted) / static_cast<double>(state.iterations());
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_DragSweepFrame)->Unit(benchmark::kMicrosecond);

// The frame's update plus building what is drawn: the work a GPU-backed window does on the CPU
// before the renderer submits it.
void BM_DragUpdateAndDrawList(benchmark::State& state) {
  Drag drag;
  for (auto _ : state) {
    drag.NextFrame();
    benchmark::DoNotOptimize(drag.engine().BuildDrawList());
  }
}
BENCHMARK(BM_DragUpdateAndDrawList)->Unit(benchmark::kMicrosecond);

// The same frame without drawing: the engine's share.
void BM_DragUpdateOnly(benchmark::State& state) {
  Drag drag;
  for (auto _ : state) drag.NextFrame();
}
BENCHMARK(BM_DragUpdateOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
