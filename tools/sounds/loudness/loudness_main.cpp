// The loudness tool of the sound pipeline, on raw 32-bit float samples (full scale 1.0):
//   loudness measure RATE CHANNELS < in.f32   prints "LUFS<TAB>dBTP"
//   loudness level RATE LUFS DBTP < in.f32 > out.f32   a mono clip brought to LUFS, true peak
//                                                       under DBTP
// make-sounds.sh feeds `measure` what sox decodes and oversamples, so the peak it prints is the
// true peak of the file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "tools/sounds/loudness/limiter.h"
#include "tools/sounds/loudness/loudness.h"

namespace {

std::optional<double> Number(const char* text, double lo, double hi) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(v >= lo && v <= hi)) return std::nullopt;
  return v;
}

std::vector<float> ReadAll() {
  std::vector<float> samples;
  float buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, sizeof(float), 4096, stdin)) > 0)
    samples.insert(samples.end(), buffer, buffer + n);
  return samples;
}

int Usage() {
  std::fprintf(stderr,
               "usage: loudness measure RATE CHANNELS < in.f32\n"
               "       loudness level RATE LUFS DBTP < in.f32 > out.f32\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  if (std::strcmp(argv[1], "measure") == 0 && argc == 4) {
    const auto rate = Number(argv[2], 8000, 768000);
    const auto channels = Number(argv[3], 1, 8);
    if (!rate || !channels) return Usage();
    const sounds::Loudness l = sounds::Measure(ReadAll(), static_cast<int>(*channels), *rate);
    std::printf("%.2f\t%.2f\n", l.integratedLufs, l.peakDb);
    return 0;
  }
  if (std::strcmp(argv[1], "level") == 0 && argc == 5) {
    const auto rate = Number(argv[2], 8000, 768000);
    const auto lufs = Number(argv[3], -60, 0);
    const auto ceiling = Number(argv[4], -30, 0);
    if (!rate || !lufs || !ceiling) return Usage();
    const std::vector<float> out = sounds::Level(ReadAll(), *rate, *lufs, *ceiling);
    return std::fwrite(out.data(), sizeof(float), out.size(), stdout) == out.size() ? 0 : 1;
  }
  return Usage();
}
