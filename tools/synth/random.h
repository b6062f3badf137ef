// A small seeded generator: the same recipe must give the same bytes on
// every machine, which std::uniform_real_distribution does not promise.
#pragma once

#include <cstdint>
#include <string_view>

namespace bw::synth {

class Rng {
 public:
  explicit Rng(uint64_t seed = 1) : state_(seed) {}

  uint64_t Next() {  // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // In [-1, 1).
  double Uniform() { return static_cast<double>(Next() >> 11) * (2.0 / 9007199254740992.0) - 1.0; }

  // In [lo, hi).
  double Range(double lo, double hi) { return lo + (hi - lo) * 0.5 * (Uniform() + 1.0); }

 private:
  uint64_t state_;
};

inline uint64_t HashName(std::string_view name) {  // FNV-1a
  uint64_t h = 0xcbf29ce484222325ull;
  for (char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  return h;
}

}  // namespace bw::synth
