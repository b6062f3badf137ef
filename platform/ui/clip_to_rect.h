#pragma once
// Clips the drawing (and the pointer hits) of everything below its object
// to a rectangle with rounded corners: the rect of `area` (default its own
// object) shrunk by `inset`, with corners of `cornerRadius` (reference
// units). A scrolling row of cards sits inside a rounded panel this way,
// and a card half out of the panel shows only the half inside. Clips nest:
// an inner one is cut to the outer one's rectangle and keeps its own corners.
//
//   { "type": "ClipToRect", "area": "/LevelMenu/RowBackdrop", "cornerRadius": 60, "inset": 4 }
#include "platform/ui/widget.h"

namespace bw {

class ClipToRect : public Widget {
  BW_COMPONENT(ClipToRect)
 public:
  SceneObject* area = nullptr;
  float cornerRadius = 0.0f;
  float inset = 0.0f;

  // The clip for the children of `self` (this object's node), inside `outer`.
  UiClip ClipFor(const UiNode& self, const UiClip& outer) const;
};

}  // namespace bw
