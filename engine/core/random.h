#pragma once
#include <cstdint>
#include <random>

namespace eng {

// The one shared uniform generator. Seeded from the device at launch; tests and the driver may
// seed it to replay a run.
class Random {
 public:
  Random() : gen_(std::random_device{}()) {}
  void Seed(std::uint32_t seed) { gen_.seed(seed); }
  // Uniform in [lo, hi): lo inclusive, hi exclusive; lo when the range is empty.
  [[nodiscard]] int Range(int lo, int hi) {
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi - 1)(gen_);
  }

 private:
  std::mt19937 gen_;
};

}  // namespace eng
