#pragma once
// A finger on one of the arm levers of a machine's panel (a slider that
// drives a TouchAxis and springs back to the middle when let go), for the
// self-playing driver's machine skills. The lever is found by the axis it
// drives ("ForkLift"), among the shown ones, as a player finds it by its
// caption.
#include <string>

#include "platform/core/math.h"

namespace bw {

class UiBehaviour;

class AutoplayLever {
 public:
  AutoplayLever(const char* axis, int finger) : axis_(axis), finger_(finger) {}
  // Holds the lever pushed to `value` (-1 fully down .. 1 fully up); false
  // while the lever is not on screen.
  bool Push(float value);
  // Lets it spring back.
  void LetGo();

 private:
  UiBehaviour* Find() const;

  std::string axis_;
  int finger_;
  UiBehaviour* slider_ = nullptr;
  bool held_ = false;
  Vec2 at_{0.0f};
};

}  // namespace bw
