#pragma once
// Drawing helpers for UI components: shapes, icons, glyphs and polygons in
// a node's rect space, written into the frame's UI draw list.
#include <vector>

#include "platform/render/ui_draw.h"
#include "platform/ui/widget.h"

namespace bw {

class Texture;

struct ShapeStyle {
  Vec4 color{1.0f};
  Vec4 topColor{-1.0f};  // a vertical gradient when alpha >= 0
  float radius = 0;      // corner radius, reference units (a circle: half the smaller side)
  float softness = 0;    // blur, reference units
  float ring = 0;        // outline thickness, reference units; 0 fills
};

class UiPainter {
 public:
  UiPainter() = default;
  explicit UiPainter(UiDrawList& list) : list_(&list) {}
  void SetList(UiDrawList& list) { list_ = &list; }

  // A rounded rectangle filling [min, max] of the node's rect space.
  void Shape(const UiNode& node, Vec2 min, Vec2 max, const ShapeStyle& style);
  // The same shape cut to a polygon (fills); points in rect space.
  void ShapePolygon(const UiNode& node, Vec2 min, Vec2 max, const ShapeStyle& style, const std::vector<Vec2>& polygon);
  // A one-channel atlas cell drawn over [min, max], cut to `polygon` when given.
  void AtlasQuad(const UiNode& node, const Texture* atlas, Vec2 min, Vec2 max, Vec4 uv, const Vec4& color,
                 const std::vector<Vec2>* polygon = nullptr);
  // A signed-distance glyph: `pixelsPerTexel` screen pixels per atlas pixel,
  // `dilate` pixels of extra thickness, `softness` pixels of blur.
  void Glyph(const UiNode& node, const Texture* atlas, Vec2 min, Vec2 max, Vec4 uv, const Vec4& color,
             float pixelsPerTexel, float dilate, float softness);

 private:
  void Emit(const UiNode& node, const Texture* texture, UiMode mode, Vec2 min, Vec2 max, Vec4 uv,
            const std::vector<Vec2>& polygon, const ShapeStyle* style, const Vec4& color, const Vec4& params);
  UiDrawList* list_ = nullptr;
  std::vector<Vec2> scratch_;
};

}  // namespace bw
