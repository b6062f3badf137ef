/*
 * Draws all values from one function-local Mersenne Twister, so the order of calls fixes the
 * results after a given seed.
 */
#include "platform/core/random.h"

#include <random>

namespace bw {
namespace {
std::mt19937_64& Generator() {
  static std::mt19937_64 gen(1);
  return gen;
}
}  // namespace

void Random::Seed(uint64_t seed) { Generator().seed(seed); }

float Random::value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(Generator()); }

float Random::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  return min + (max - min) * value();
}

int Random::Range(int min, int maxExclusive) {
  // An empty or reversed range gives min without advancing the generator.
  if (maxExclusive <= min) return min;
  return std::uniform_int_distribution<int>(min, maxExclusive - 1)(Generator());
}

}  // namespace bw
