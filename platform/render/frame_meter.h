#pragma once
// The frame meter F3 shows: the time between drawn frames in milliseconds
// (averaged over half a second), in seven-segment digits at the top left,
// drawn with the UI's shapes so it needs no font.
#include "platform/render/ui_draw.h"

namespace bw {

class FrameMeter {
 public:
  void Toggle() { shown_ = !shown_; }
  bool shown() const { return shown_; }
  // One frame took `seconds`.
  void Tick(double seconds);
  double milliseconds() const { return shownMs_; }
  // Adds the meter to `list` for a screen of that many pixels.
  void Paint(UiDrawList& list, int screenWidth, int screenHeight) const;

 private:
  bool shown_ = false;
  double sum_ = 0;
  int count_ = 0;
  double shownMs_ = 0;
};

}  // namespace bw
