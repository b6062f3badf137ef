#pragma once
// Random numbers for gameplay. One seeded generator per run, so a headless
// run with the same seed plays the same way.
#include <cstdint>

namespace bw {

class Random {
 public:
  static void Seed(uint64_t seed);
  static float value();                       // [0, 1]
  static float Range(float min, float max);   // [min, max]
  static int Range(int min, int maxExclusive);  // [min, max)
};

}  // namespace bw
