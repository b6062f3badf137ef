#pragma once
// A finger on one of the arm levers of a machine's panel (a slider that
// drives a TouchAxis and springs back to the middle when let go), for the
// self-playing driver's machine skills. The lever is found by the axis it
// drives ("ForkLift"), among the shown ones, as a player finds it by its
// caption. In keyboard play it holds the keys bound to that axis instead,
// in pulses whose share of the frames is the deflection.
#include <string>

#include "platform/core/math.h"

namespace bw {

class UiBehaviour;

class AutoplayLever {
 public:
  AutoplayLever(const char* axis, int finger, bool keyboard = false)
      : axis_(axis), finger_(finger), keyboard_(keyboard) {}
  // Holds the lever pushed to `value` (-1 fully down .. 1 fully up); false
  // while the lever is not on screen (or, in keyboard play, the axis has no keys).
  bool Push(float value);
  // Lets it spring back (and the keys go up).
  void LetGo();

 private:
  UiBehaviour* Find() const;
  bool PushKeys(float value);
  void HoldKey(int side);

  std::string axis_;
  int finger_;
  UiBehaviour* slider_ = nullptr;
  bool held_ = false;
  Vec2 at_{0.0f};
  bool keyboard_ = false;
  float pulse_ = 0.0f;  // deflection owed to the keys, in frames held
  int keyHeld_ = 0;     // the axis key held: -1 its negative one, 1 its positive one
};

}  // namespace bw
