// How soon a sound the app plays is mixed, on the desktop's mixer (SdlAudio at its buffer
// size) driven by SDL's "disk" driver, which keeps a sound card's pace without one. A tap's
// sound waits this long for its buffer, then plays out one buffer's length; add the frame in
// which the app sees the touch (16.7 ms at 60 frames a second) for touch to sound.
#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <thread>

#include "engine/backends/sdl/sdl_audio.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

struct Seen {
  std::atomic<std::int64_t> firstSoundNs{0};
  std::atomic<bool> silent{true};
};

// SDL_mixer's post-mix callback: its type gives the stream as writable.
void PostMix(void* udata, Uint8* stream, int len) {  // NOLINT(readability-non-const-parameter)
  auto& seen = *static_cast<Seen*>(udata);
  const auto* s = reinterpret_cast<const Sint16*>(stream);
  bool sound = false;
  for (int i = 0; i < len / 2 && !sound; ++i) sound = s[i] != 0;
  seen.silent.store(!sound);
  if (sound && seen.firstSoundNs.load() == 0) seen.firstSoundNs.store(NowNs());
}

void Put(std::ofstream& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A tenth of a second of a 1 kHz tone, 16-bit mono.
void WriteTone(const std::string& path) {
  constexpr std::uint32_t kRate = 44100, kSamples = kRate / 10;
  std::ofstream out(path, std::ios::binary);
  out << "RIFF";
  Put(out, 36 + kSamples * 2, 4);
  out << "WAVEfmt ";
  Put(out, 16, 4);
  Put(out, 1, 2);
  Put(out, 1, 2);
  Put(out, kRate, 4);
  Put(out, kRate * 2, 4);
  Put(out, 2, 2);
  Put(out, 16, 2);
  out << "data";
  Put(out, kSamples * 2, 4);
  for (std::uint32_t i = 0; i < kSamples; ++i)
    Put(out, static_cast<std::uint16_t>(std::lround(12000 * std::sin(i * 0.1425))), 2);
}

void BM_PlayToMixed(benchmark::State& state) {
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  testsupport::TempDir dir("latency");
  WriteTone(dir.file("tone.wav"));
  const eng::AudioClip tone{"sfx/tone", dir.file("tone.wav"), 0.1};
  const auto frames = static_cast<int>(state.range(0));
  eng::SdlAudio audio({}, frames);
  if (!audio.isOpen()) {
    state.SkipWithError("no audio driver");
    return;
  }
  Seen seen;
  Mix_SetPostMix(&PostMix, &seen);
  double worst = 0;
  for (auto _ : state) {
    seen.firstSoundNs.store(0);
    const std::int64_t start = NowNs();
    const int voice = audio.Play(tone, 1, false).value_or(-1);
    while (seen.firstSoundNs.load() == 0 && NowNs() - start < 1'000'000'000)
      std::this_thread::yield();
    const double waited = static_cast<double>(seen.firstSoundNs.load() - start) / 1e9;
    worst = std::max(worst, waited);
    state.SetIterationTime(waited);
    audio.Stop(voice);
    // The next play starts from a quiet mix, at a point in the buffer cycle left to chance.
    while (!seen.silent.load()) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::microseconds(3000 + 1700 * (state.iterations() % 7)));
  }
  Mix_SetPostMix(nullptr, nullptr);
  state.counters["buffer_ms"] = 1000.0 * frames / 44100;
  state.counters["worst_ms"] = 1000.0 * worst;
}
// The desktop's buffer, and the one it had before.
BENCHMARK(BM_PlayToMixed)
    ->Arg(eng::SdlAudio::kBufferFrames)
    ->Arg(2048)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

}  // namespace
