#pragma once
// The four arrow buttons of a panel that feed the "Horizontal" and
// "Vertical" axes (the worker's pad, the excavator-tank's track buttons), or
// the arrow keys in keyboard play, for the self-playing driver's skills: one
// arrow of each pair held at a time, each on a finger of its own. The
// buttons are told apart by where they sit: up above down, right of left.
#include "platform/core/math.h"

namespace bw {

class Widget;

class AutoplayPad {
 public:
  // Holds the arrows `horizontal` (-1 left, 1 right) and `vertical` (-1
  // down, 1 up), 0 for neither of a pair.
  void Hold(int horizontal, int vertical, bool keyboard);
  // Lets go of both arrows.
  void LetGo();

 private:
  struct Arrow {
    int held = 0;  // -1, 0, 1: which of the pair is held
    Vec2 at{0.0f};
  };
  void FindPad();
  void HoldArrow(Arrow& arrow, int finger, Widget* negative, Widget* positive, const char* negativeKey,
                 const char* positiveKey, int want);

  bool keyboard_ = false;
  Widget* up_ = nullptr;
  Widget* down_ = nullptr;
  Widget* left_ = nullptr;
  Widget* right_ = nullptr;
  Arrow horizontal_, vertical_;
};

}  // namespace bw
