/*
 * Reads and writes anchors as preset names or four numbers, and registers the fields that place a
 * rect. Both directions use the one preset table, so a name added there can be read and written at
 * once.
 */
#include "platform/ui/layout_rect.h"

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(Widget)
BW_REGISTER_COMPONENT(LayoutRect)

namespace {
struct Preset {
  const char* name;
  float x0, y0, x1, y1;
};
// Each entry is the min corner, then the max corner, with y = 0 at the bottom: top-stretch is (0,
// 1) to (1, 1), the full width of the top edge.
const Preset kPresets[] = {
    {"center", 0.5f, 0.5f, 0.5f, 0.5f},      {"top-left", 0, 1, 0, 1},           {"top", 0.5f, 1, 0.5f, 1},
    {"top-right", 1, 1, 1, 1},               {"left", 0, 0.5f, 0, 0.5f},         {"right", 1, 0.5f, 1, 0.5f},
    {"bottom-left", 0, 0, 0, 0},             {"bottom", 0.5f, 0, 0.5f, 0},       {"bottom-right", 1, 0, 1, 0},
    {"stretch", 0, 0, 1, 1},                 {"top-stretch", 0, 1, 1, 1},        {"middle-stretch", 0, 0.5f, 1, 0.5f},
    {"bottom-stretch", 0, 0, 1, 0},          {"left-stretch", 0, 0, 0, 1},       {"center-stretch", 0.5f, 0, 0.5f, 1},
    {"right-stretch", 1, 0, 1, 1},
};
}  // namespace

void FieldCodec<UiAnchors>::Read(const Json& j, UiAnchors& v, LoadContext&) {
  if (j.is_string()) {
    for (const Preset& p : kPresets)
      if (j.get<std::string>() == p.name) {
        v.min = {p.x0, p.y0};
        v.max = {p.x1, p.y1};
        return;
      }
    // Nothing has been written to v yet, so an unknown name leaves the old anchors in place.
    throw FieldError{"unknown anchor preset '" + j.get<std::string>() + "'"};
  }
  float f[4];
  detail::ReadFloats(j, f, 4, "anchor preset or [minX, minY, maxX, maxY]");
  v.min = {f[0], f[1]};
  v.max = {f[2], f[3]};
}

Json FieldCodec<UiAnchors>::Write(const UiAnchors& v) {
  // Exact comparison works because the table holds just 0, 0.5 and 1, which floats store exactly.
  // Anchors read as [0, 0, 1, 1] are therefore written back as "stretch".
  for (const Preset& p : kPresets)
    if (v.min == Vec2(p.x0, p.y0) && v.max == Vec2(p.x1, p.y1)) return p.name;
  return Json::array({v.min.x, v.min.y, v.max.x, v.max.y});
}

void Widget::Describe(TypeBuilder<Widget>&) {}

// The default for widgets without a value; those that have one override it.
bool Widget::SetFromScript(const std::string&, std::string& error) {
  error = "has no value to set";
  return false;
}

void LayoutRect::Describe(TypeBuilder<LayoutRect>& r) {
  r.field("anchors", &LayoutRect::anchors);
  r.field("pivot", &LayoutRect::pivot);
  r.field("size", &LayoutRect::size);
}

void LayoutRect::setAnchorOffset(const Vec2& p) {
  // Only x and y belong to the layout, so the object's z is kept.
  const Vec3 old = sceneObject()->localPosition();
  sceneObject()->setLocalPosition({p.x, p.y, old.z});
}

}  // namespace bw
