#pragma once
// The root of a screen-space UI. Its children are laid out on a reference
// canvas (1920x1080 by default) scaled to the screen:
//   Expand              the whole reference fits (the default; wider or
//                       taller screens get extra room at the anchors)
//   MatchWidthOrHeight  `match` 0 follows the width, 1 the height
// Canvases draw in drawOrder, then in hierarchy order; later is on top.
// With `keepClearOfCovers` the canvas's rect leaves out the screen edges
// that covers hide (screen_cover.h), so top-anchored widgets hang below them.
#include "platform/ui/widget.h"

namespace bw {

BW_DECLARE_ENUM(CanvasScaleMode, (Expand, 0), (MatchWidthOrHeight, 1))

class Canvas : public Widget {
  BW_COMPONENT(Canvas)
 public:
  Vec2 referenceResolution{1920.0f, 1080.0f};
  CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
  float match = 1.0f;
  int drawOrder = 0;
  bool keepClearOfCovers = false;

  // Screen pixels per reference unit for a screen of `width` x `height`.
  float ScaleFor(float width, float height) const;

  // Live canvases tell the UI system, so that its layout never has to search
  // the whole scene for them.
  void OnActivate() override;
  void OnDeactivate() override;
};

}  // namespace bw
