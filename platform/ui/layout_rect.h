#pragma once
// Rects. A UI object's rect is placed inside its parent's rect:
//
//   { "name": "Play", "position": [0, -180, 0],
//     "components": [ { "type": "LayoutRect", "anchors": "bottom", "pivot": [0.5, 0.5],
//                       "size": [420, 130] } ] }
//
// `anchors` are fractions of the parent rect (a preset name: "center",
// "top-left", "top", "top-right", "left", "right", "bottom-left", "bottom",
// "bottom-right", "stretch", "top-stretch", "middle-stretch",
// "bottom-stretch", "left-stretch", "center-stretch", "right-stretch"; or
// [minX, minY, maxX, maxY]). With both anchors at one point, `size` is the
// rect's size; with stretched anchors, `size` is added to the anchored span
// (so [-40, -40] leaves a 20-unit margin). The object's position (x, y) moves
// the pivot away from the anchors; its scale and z rotation apply around the
// pivot. Units are those of the 1920x1080 reference canvas. Objects without a
// LayoutRect fill their parent's rect.
#include "platform/core/field_codec_fwd.h"
#include "platform/ui/widget.h"

namespace bw {

struct UiAnchors {
  Vec2 min{0.5f};
  Vec2 max{0.5f};
};

template <>
struct FieldCodec<UiAnchors> : PlainCopy<UiAnchors> {
  static std::string TypeName() { return "anchors"; }
  static void Read(const Json& j, UiAnchors& v, LoadContext&);
  static Json Write(const UiAnchors& v);
};

class LayoutRect : public Widget {
  BW_COMPONENT(LayoutRect)
 public:
  UiAnchors anchors;
  Vec2 pivot{0.5f};
  Vec2 size{100.0f};

  // Position of the pivot relative to the anchors (the object's local x, y).
  Vec2 anchorOffset() const { return Vec2(sceneObject()->localPosition()); }
  void setAnchorOffset(const Vec2& p);
};

}  // namespace bw
