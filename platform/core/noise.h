#pragma once
// Smooth value noise for ground shapes: the same numbers wherever the same
// seed is used (the terrain's noise hills and the heightmap baker).
// Header-only so build tools can use it without the engine.
#include <cmath>
#include <cstdint>

namespace bw {

// A repeatable pseudo-random value in [0, 1] for a lattice point.
inline float NoiseHash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / 16777215.0f;
}

// Lattice values blended with a smoothstep, in [0, 1].
inline float ValueNoise(float x, float y, int seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const float tx = x - fx, ty = y - fy;
  const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const float a = NoiseHash(ix, iy, seed), b = NoiseHash(ix + 1, iy, seed), c = NoiseHash(ix, iy + 1, seed),
              d = NoiseHash(ix + 1, iy + 1, seed);
  return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}

// Five octaves of value noise, normalised to [0, 1].
inline float Fbm(float x, float y, int seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < 5; ++i) {
    sum += amp * ValueNoise(x, y, seed + i * 31);
    norm += amp;
    amp *= 0.5f;
    x *= 2.03f;
    y *= 2.03f;
  }
  return sum / norm;
}

}  // namespace bw
