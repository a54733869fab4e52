#pragma once
#include <cstdint>

namespace bah {

// Seeded, so a headless run repeats exactly (PCG32).
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed) {
    state_ = 0;
    next();
    state_ += seed;
    next();
  }
  std::uint32_t next() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
  }
  // Both ends included, like the range the effects expect.
  float range(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(static_cast<double>(next()) / 4294967295.0);
  }

 private:
  std::uint64_t state_ = 0;
};

}  // namespace bah
