/*
 * Draws either an icon cell from the shared atlas or a rounded shape with optional shadow,
 * gradient and outline. Paint picks the path and, for a partial fill, asks FillPolygon for the
 * visible outline, which the painter uses to cut the graphic. The two point buffers are members so
 * that their memory is reused; they are refilled before use and carry nothing from one call to the
 * next.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/field_codec.h"
#include "platform/ui/painter.h"

namespace bw {

BW_REGISTER_COMPONENT(Image)

void Image::Describe(TypeBuilder<Image>& r) {
  r.base<Painted>();
  r.field("shape", &Image::shape);
  r.field("cornerRadius", &Image::cornerRadius);
  r.field("icon", &Image::icon);
  r.field("gradientTop", &Image::gradientTop);
  r.field("outlineWidth", &Image::outlineWidth);
  r.field("outlineColor", &Image::outlineColor);
  r.field("shadowColor", &Image::shadowColor);
  r.field("shadowOffset", &Image::shadowOffset);
  r.field("shadowSoftness", &Image::shadowSoftness);
  r.field("fillMode", &Image::fillMode);
  r.field("fillFrom", &Image::fillFrom);
  r.field("fillAmount", &Image::fillAmount);
  r.field("fillClockwise", &Image::fillClockwise);
  r.op("SetFillAmount", &Image::SetFillAmount);
}

void Image::FillPolygon(Vec2 min, Vec2 max, std::vector<Vec2>& out) const {
  out.clear();
  // Without a fill mode fillAmount is ignored. Otherwise it is clamped here, since SetFillAmount
  // stores whatever it is given.
  const float amount = fillMode == FillMode::None ? 1.0f : std::clamp(fillAmount, 0.0f, 1.0f);
  if (amount <= 0.0f) return;
  // A full radial fill takes this path too: its start and end would fall on the same edge point,
  // while the plain rect needs no sweep.
  if (fillMode == FillMode::None || fillMode == FillMode::Horizontal || fillMode == FillMode::Vertical ||
      amount >= 1.0f) {
    Vec2 a = min, b = max;
    if (fillMode == FillMode::Horizontal) {
      const float w = (max.x - min.x) * amount;
      if (fillFrom == 1) a.x = max.x - w;
      else b.x = min.x + w;
    } else if (fillMode == FillMode::Vertical) {
      const float h = (max.y - min.y) * amount;
      if (fillFrom == 1) a.y = max.y - h;
      else b.y = min.y + h;
    }
    out = {a, {b.x, a.y}, b, {a.x, b.y}};
    return;
  }
  // Radial: sweep from the origin's edge midpoint around the centre, with the
  // angle measured on the rect squashed to a square (a quarter is a quadrant).
  const Vec2 centre = (min + max) * 0.5f, half = (max - min) * 0.5f;
  const float startDeg[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
  const float start = startDeg[std::clamp(fillFrom, 0, 3)];
  const float sweep = 360.0f * amount * (fillClockwise ? -1.0f : 1.0f);
  // Scales the direction until its larger part is 1, which puts it on the edge of a square, then
  // stretches it by the half size. At 45 degrees (0.71, 0.71) becomes (1, 1), the rect's top right
  // corner whatever its proportions.
  auto edgePoint = [&](float deg) {
    const float a = glm::radians(deg);
    const Vec2 d(std::cos(a), std::sin(a));
    const float t = 1.0f / std::max(std::fabs(d.x), std::fabs(d.y));
    return centre + d * t * half;
  };
  out.push_back(centre);
  out.push_back(edgePoint(start));
  // Corners passed on the way keep the edge straight.
  const float end = start + sweep;
  const float step = fillClockwise ? -90.0f : 90.0f;
  // The first corner strictly past the start. From the top (90) clockwise this is (ceil(0.5) - 1)
  // * 90 + 45 = 45; with an amount of 0.25 the sweep ends at 0, so the polygon is centre, top
  // middle, top right corner, right middle.
  float corner = (fillClockwise ? std::ceil((start - 45.0f) / 90.0f) - 1.0f : std::floor((start - 45.0f) / 90.0f) + 1.0f) * 90.0f + 45.0f;
  while (fillClockwise ? corner > end : corner < end) {
    out.push_back(edgePoint(corner));
    corner += step;
  }
  out.push_back(edgePoint(end));
}

void Image::Paint(UiPainter& painter, const UiNode& node, const Vec4& tint) {
  Vec2 min = node.min, max = node.max;
  const Vec4 c = color * tint;
  if (icon != Icon::None) {
    // Icons keep their square shape, centred in the rect.
    const Vec2 size = max - min;
    // A 200x100 rect gives a 100x100 icon in its middle.
    const float side = std::min(size.x, size.y);
    const Vec2 centre = (min + max) * 0.5f;
    min = centre - Vec2(side * 0.5f);
    max = centre + Vec2(side * 0.5f);
    FillPolygon(min, max, fill_);
    if (shadowColor.w > 0) {
      shadow_.assign(fill_.begin(), fill_.end());
      // The cut moves with the shadow's quad, so the shadow shows the same part as the icon.
      for (Vec2& p : shadow_) p += shadowOffset;
      painter.AtlasQuad(node, IconAtlas::texture().get(), min + shadowOffset, max + shadowOffset,
                        IconAtlas::uv(icon), shadowColor * Vec4(1, 1, 1, tint.w), &shadow_);
    }
    painter.AtlasQuad(node, IconAtlas::texture().get(), min, max, IconAtlas::uv(icon), c, &fill_);
    return;
  }
  ShapeStyle style;
  // Rect ignores cornerRadius, and a circle asks for a huge radius instead of measuring the rect.
  style.radius = shape == ImageShape::Rect ? 0.0f : shape == ImageShape::Circle ? 1e6f : cornerRadius;
  if (shadowColor.w > 0) {
    ShapeStyle s = style;
    // The shadow keeps its own colour but takes the tint's alpha, so it fades along with the
    // image.
    s.color = shadowColor * Vec4(1, 1, 1, tint.w);
    s.softness = shadowSoftness;
    painter.Shape(node, min + shadowOffset, max + shadowOffset, s);
  }
  const bool filled = fillMode != FillMode::None && fillAmount < 1.0f;
  style.color = c;
  // A negative alpha, the default, means no gradient and leaves topColor at its own negative
  // default.
  if (gradientTop.w >= 0) style.topColor = gradientTop * tint;
  if (filled) {
    FillPolygon(min, max, fill_);
    painter.ShapePolygon(node, min, max, style, fill_);
  } else {
    painter.Shape(node, min, max, style);
  }
  // A partly filled shape gets no outline, since the ring would go round the whole rect and not
  // the part that shows.
  if (outlineWidth > 0 && !filled) {
    ShapeStyle o;
    o.radius = style.radius;
    o.ring = outlineWidth;
    o.color = outlineColor * Vec4(1, 1, 1, tint.w);
    painter.Shape(node, min, max, o);
  }
}

}  // namespace bw
