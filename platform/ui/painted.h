#pragma once
// The base of things the UI draws: a colour and whether the graphic catches
// pointers (pointerTarget; a full-screen panel with a raycast-target Image
// blocks everything below it). See Image and Text.
#include "platform/ui/widget.h"

namespace bw {

class Painted : public Widget {
  BW_COMPONENT(Painted)
 public:
  Vec4 color{1.0f};
  bool pointerTarget = true;
};

}  // namespace bw

// Image is declared in image.h; files that reach it through this header keep working.
#include "platform/ui/image.h"
