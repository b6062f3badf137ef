/*
 * Turns shapes, atlas pictures and glyphs into triangles in a draw list. The public methods differ
 * in the polygon, mode and parameters they choose, and all end in Emit, which transforms the
 * points to the screen and packs the vertices. The rect passed along always describes the whole
 * figure, while the polygon says which part of it is covered. `scratch_` holds the polygon only
 * until Emit returns.
 */
#include "platform/ui/painter.h"

#include <algorithm>

namespace bw {

void UiPainter::Shape(const UiNode& node, Vec2 min, Vec2 max, const ShapeStyle& style) {
  // Room around the shape for its soft edge.
  const float margin = style.softness + 1.5f / std::max(node.pixelsPerUnit(), 1e-4f);
  scratch_.clear();
  scratch_.push_back({min.x - margin, min.y - margin});
  scratch_.push_back({max.x + margin, min.y - margin});
  scratch_.push_back({max.x + margin, max.y + margin});
  scratch_.push_back({min.x - margin, max.y + margin});
  Emit(node, nullptr, UiMode::Shape, min, max, {}, scratch_, &style, style.color, {});
}

// Corners and gradient still follow the full rect, so a partial fill cuts the shape instead of
// shrinking it.
void UiPainter::ShapePolygon(const UiNode& node, Vec2 min, Vec2 max, const ShapeStyle& style,
                             const std::vector<Vec2>& polygon) {
  Emit(node, nullptr, UiMode::Shape, min, max, {}, polygon, &style, style.color, {});
}

void UiPainter::AtlasQuad(const UiNode& node, const Texture* atlas, Vec2 min, Vec2 max, Vec4 uv, const Vec4& color,
                          const std::vector<Vec2>* polygon) {
  if (!polygon) {
    scratch_.clear();
    scratch_.push_back(min);
    scratch_.push_back({max.x, min.y});
    scratch_.push_back(max);
    scratch_.push_back({min.x, max.y});
    polygon = &scratch_;
  }
  Emit(node, atlas, UiMode::Alpha, min, max, uv, *polygon, nullptr, color, {});
}

void UiPainter::Glyph(const UiNode& node, const Texture* atlas, Vec2 min, Vec2 max, Vec4 uv, const Vec4& color,
                      float pixelsPerTexel, float dilate, float softness) {
  scratch_.clear();
  scratch_.push_back(min);
  scratch_.push_back({max.x, min.y});
  scratch_.push_back(max);
  scratch_.push_back({min.x, max.y});
  Emit(node, atlas, UiMode::Glyph, min, max, uv, scratch_, nullptr, color, {pixelsPerTexel, dilate, softness, 0});
}

void UiPainter::Emit(const UiNode& node, const Texture* texture, UiMode mode, Vec2 min, Vec2 max, Vec4 uv,
                     const std::vector<Vec2>& polygon, const ShapeStyle* style, const Vec4& color, const Vec4& params) {
  // An empty fill ends here, as do invisible figures below, before the list's texture or clip is
  // touched.
  if (polygon.size() < 3) return;
  const float alpha = node.alpha;
  if (alpha <= 0.0f || color.w <= 0.0f) return;
  list_->Use(texture, node.clip);
  const float ppu = node.pixelsPerUnit();
  const Vec2 centre = (min + max) * 0.5f, half = (max - min) * 0.5f;
  // The minimum keeps the divisions below finite for a rect without width or height.
  const Vec2 span = glm::max(max - min, Vec2(1e-6f));
  Vec4 shapeParams = params;
  Vec2 extra(0.0f);
  if (style) {
    // A radius of 1e6 on a 200 x 100 rect becomes 50.
    const float radius = std::min(style->radius, std::min(half.x, half.y));
    shapeParams = {half.x * ppu, half.y * ppu, std::max(radius, 0.0f) * ppu, style->softness * ppu};
    extra.x = style->ring * ppu;
  }
  auto vertex = [&](const Vec2& p) {
    UiVertex v;
    const glm::vec3 s = node.toScreen * glm::vec3(p, 1.0f);
    v.pos = {s.x, s.y};
    Vec4 c = color;
    // The clamp gives points in the soft margin the plain end colours.
    if (style && style->topColor.w >= 0) c = glm::mix(style->color, style->topColor, std::clamp((p.y - min.y) / span.y, 0.0f, 1.0f));
    c.w *= alpha;
    v.color = PackColor(c);
    v.mode = static_cast<float>(mode);
    v.params = shapeParams;
    v.extra = extra;
    if (mode == UiMode::Shape) {
      // For shapes, uv is the offset from the centre in pixels, the same unit as the half size in
      // params.
      v.uv = (p - centre) * ppu;
    } else {
      const Vec2 t = (p - min) / span;
      // v runs against y: the rect's bottom takes v1 and its top v0.
      v.uv = {uv.x + (uv.z - uv.x) * t.x, uv.w + (uv.y - uv.w) * t.y};
    }
    return v;
  };
  // A fan around the first point, n - 2 triangles for n points, so the whole polygon must be
  // visible from that point; radial fills start at the centre for this.
  const UiVertex first = vertex(polygon[0]);
  UiVertex prev = vertex(polygon[1]);
  for (size_t i = 2; i < polygon.size(); ++i) {
    const UiVertex next = vertex(polygon[i]);
    list_->Add(first);
    list_->Add(prev);
    list_->Add(next);
    prev = next;
  }
}

}  // namespace bw
