#pragma once
// What the UI hands the renderer each frame: triangles in screen pixels
// (origin bottom left) and batches that share a texture and clip rect. The
// fragment stage turns each vertex's mode into coverage:
//   Shape  a rounded rectangle (or ring) given by its distance field:
//          uv = pixel offset from the shape's centre, params = (half width,
//          half height, corner radius, edge softness), extra.x = ring thickness
//          (0 = filled)
//   Alpha  coverage from a one-channel atlas (icons)
//   Glyph  a signed-distance glyph atlas: params = (pixels per atlas pixel,
//          dilation in pixels, edge softness, -)
//   Rgba   a colour texture, tinted
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace bw {

class Texture;

enum class UiMode : uint8_t { Shape = 0, Alpha = 1, Glyph = 2, Rgba = 3 };

struct UiVertex {
  Vec2 pos;
  Vec2 uv;
  uint32_t color;  // RGBA, 8 bits each, R in the lowest byte
  float mode;
  Vec4 params;
  Vec2 extra;
};

// A clip rectangle with rounded corners (radius 0: square).
struct UiClip {
  bool enabled = false;
  int x = 0, y = 0, width = 0, height = 0;  // pixels, bottom left origin
  float radius = 0.0f;                      // corner radius, pixels
  bool operator==(const UiClip& o) const {
    return enabled == o.enabled &&
           (!enabled || (x == o.x && y == o.y && width == o.width && height == o.height && radius == o.radius));
  }
  // Whether the screen point is inside (always, when not enabled).
  bool Holds(const Vec2& p) const {
    if (!enabled) return true;
    const Vec2 lo(static_cast<float>(x), static_cast<float>(y));
    const Vec2 hi = lo + Vec2(static_cast<float>(width), static_cast<float>(height));
    if (p.x < lo.x || p.y < lo.y || p.x > hi.x || p.y > hi.y) return false;
    const float r = std::min(radius, 0.5f * std::min(hi.x - lo.x, hi.y - lo.y));
    if (r <= 0.0f) return true;
    // Past a corner's square, the point must lie within its quarter circle.
    const Vec2 corner = glm::clamp(p, lo + Vec2(r), hi - Vec2(r));
    return glm::length(p - corner) <= r;
  }
};

struct UiBatch {
  const Texture* texture = nullptr;  // null: shapes only
  UiClip clip;
  uint32_t first = 0;
  uint32_t count = 0;
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<UiBatch> batches;

  void Clear() {
    vertices.clear();
    batches.clear();
  }
  // Starts a new batch when the texture or clip changes; shapes fit any batch.
  void Use(const Texture* texture, const UiClip& clip) {
    if (!batches.empty()) {
      UiBatch& b = batches.back();
      const bool fits = b.clip == clip && (texture == nullptr || b.texture == nullptr || b.texture == texture);
      if (fits) {
        if (!b.texture) b.texture = texture;
        return;
      }
    }
    batches.push_back({texture, clip, static_cast<uint32_t>(vertices.size()), 0});
  }
  void Add(const UiVertex& v) {
    vertices.push_back(v);
    ++batches.back().count;
  }
};

inline uint32_t PackColor(const Vec4& c) {
  auto b = [](float v) { return static_cast<uint32_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f); };
  return b(c.x) | (b(c.y) << 8) | (b(c.z) << 16) | (b(c.w) << 24);
}

}  // namespace bw
