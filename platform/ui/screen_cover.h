#pragma once
// Marks an object whose rect hides the screen beneath it (an ad strip, for
// one). Canvases with `keepClearOfCovers` lay themselves out in what a cover
// leaves free at the top and bottom edges: a cover touching the top edge
// takes its height off their top, one touching the bottom off their bottom.
//
//   { "type": "ScreenCover" }   (next to the object's LayoutRect)
#include "platform/ui/widget.h"

namespace bw {

class ScreenCover : public Widget {
  BW_COMPONENT(ScreenCover)
 public:
  void OnActivate() override;
  void OnDeactivate() override;
};

}  // namespace bw
