#pragma once
#include <cstdint>
#include <random>

namespace sorazumi {

// Single-precision pseudo-random numbers 0 <= r < 1, seeded once per run.
class SingleRandom {
 public:
  void seed(std::uint64_t value) { engine_.seed(value); }
  void seed_from_clock();
  // 24 random bits: every value is exact in single precision and below 1.
  float next() { return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f); }

 private:
  std::mt19937 engine_{0};
};

}  // namespace sorazumi
