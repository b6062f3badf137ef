#pragma once
// Image draws a rectangle, a rounded rectangle, a circle or a procedural icon:
//
//   { "type": "Image", "color": "#f5a623", "shape": "RoundedRect", "cornerRadius": 24,
//     "gradientTop": "#ffd36b", "outlineWidth": 4, "outlineColor": "#00000060",
//     "shadowColor": "#00000050", "shadowOffset": [0, -8], "shadowSoftness": 10 }
//   { "type": "Image", "icon": "Pause", "color": "#ffffff" }
//   { "type": "Image", "shape": "Circle", "fillMode": "Radial360", "fillFrom": 2, "fillAmount": 0.25 }
//
// Fills: Horizontal (origin 0 left, 1 right), Vertical (0 bottom, 1 top) and
// Radial360 (0 bottom, 1 right, 2 top, 3 left; clockwise by default) show
// `fillAmount` of the image.
#include <vector>

#include "platform/ui/icons.h"
#include "platform/ui/painted.h"

namespace bw {

BW_DECLARE_ENUM(ImageShape, (Rect, 0), (RoundedRect, 1), (Circle, 2))
BW_DECLARE_ENUM(FillMode, (None, 0), (Horizontal, 1), (Vertical, 2), (Radial360, 3))

class Image : public Painted {
  BW_COMPONENT(Image)
 public:
  ImageShape shape = ImageShape::Rect;
  float cornerRadius = 16.0f;
  Icon icon = Icon::None;
  Vec4 gradientTop{-1.0f};  // the top edge's colour, for a vertical gradient
  float outlineWidth = 0.0f;
  Vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.5f};
  Vec4 shadowColor{0.0f};   // a drop shadow when its alpha > 0
  Vec2 shadowOffset{0.0f, -6.0f};
  float shadowSoftness = 8.0f;
  FillMode fillMode = FillMode::None;
  int fillFrom = 0;
  float fillAmount = 1.0f;
  bool fillClockwise = true;

  void SetFillAmount(float amount) { fillAmount = amount; }

  // The part of rect [min, max] that the fill shows, as a polygon (a fan
  // around its first point). Empty for nothing; the whole rect without fill.
  void FillPolygon(Vec2 min, Vec2 max, std::vector<Vec2>& out) const;

  void Paint(UiPainter& painter, const UiNode& node, const Vec4& tint) override;

 private:
  std::vector<Vec2> fill_, shadow_;  // reused every frame
};

}  // namespace bw
