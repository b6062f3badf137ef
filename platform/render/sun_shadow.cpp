#include "platform/render/sun_shadow.h"

#include <algorithm>
#include <cmath>

namespace bw {
namespace {

// The sun's axes: looking along its light, with world up kept up where it can be.
Mat4 SunAxes(const Vec3& sunDir) {
  const Vec3 up = std::abs(sunDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  return glm::lookAt(Vec3(0.0f), -sunDir, up);
}

// Rounds a half size up to the next of eight steps per doubling, so the box
// keeps one size while the camera turns a little.
float SteppedHalfSize(float half) {
  const float octave = std::exp2(std::floor(std::log2(std::max(half, 0.5f))));
  const float step = octave / 8.0f;
  return std::ceil(half / step) * step;
}

}  // namespace

int ShadowMapSize(int screenWidth, int screenHeight, const std::string& detail, bool softwareGl) {
  const std::string level = detail.empty() ? (softwareGl ? "low" : "medium") : detail;
  const float perPixel = level == "low" ? 0.75f : level == "high" ? 2.5f : 1.5f;
  const float wanted = static_cast<float>(std::max({screenWidth, screenHeight, 1})) * perPixel;
  int size = 512;
  while (size < 4096 && static_cast<float>(size) * 1.25f < wanted) size *= 2;
  return size;
}

SunShadowBox FitSunShadow(const Mat4& viewProj, float nearPlane, float farPlane, float distance, const Vec3& sunDir,
                          int mapSize, float reach) {
  const Mat4 axes = SunAxes(sunDir);
  const Mat4 toSun = axes * glm::inverse(viewProj);
  // View edges run straight from the near corners to the far ones, and the
  // depth along each grows evenly, so the slice's far corners lie that far along.
  const float t = std::clamp((distance - nearPlane) / std::max(farPlane - nearPlane, 1e-3f), 0.0f, 1.0f);
  Vec3 lo(1e30f), hi(-1e30f);
  for (float x : {-1.0f, 1.0f})
    for (float y : {-1.0f, 1.0f}) {
      const Vec4 n = toSun * Vec4(x, y, -1.0f, 1.0f), f = toSun * Vec4(x, y, 1.0f, 1.0f);
      const Vec3 nearCorner = Vec3(n) / n.w, farCorner = Vec3(f) / f.w;
      for (const Vec3& p : {nearCorner, nearCorner + (farCorner - nearCorner) * t}) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
    }
  const float half = SteppedHalfSize(std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f + 0.5f);
  const float texel = 2.0f * half / static_cast<float>(mapSize);
  const float cx = std::floor((lo.x + hi.x) * 0.5f / texel) * texel;
  const float cy = std::floor((lo.y + hi.y) * 0.5f / texel) * texel;
  // The sun looks down -z: casters towards it have larger z. Whole metres
  // keep the depth range still too.
  const float nearZ = -std::ceil(hi.z + reach), farZ = -std::floor(lo.z) + 1.0f;
  SunShadowBox box;
  box.viewProj = glm::ortho(cx - half, cx + half, cy - half, cy + half, nearZ, farZ) * axes;
  box.texel = texel;
  return box;
}

}  // namespace bw
