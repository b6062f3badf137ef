#pragma once
// A finger on one of the arm levers of a machine's panel (a slider that
// drives a TouchAxis and springs back to the middle when let go), for the
// self-playing driver's machine skills. The lever is found by the axis it
// drives ("ForkLift"), among the shown ones, as a player finds it by its
// caption. In keyboard play it holds the keys of the lever's slot instead
// (TouchAxis), letting go once the handle stands where the finger would
// have put it, so the lever's deflection follows the push.
#include <string>

#include "platform/core/math.h"

namespace bw {

class Widget;

class AutoplayLever {
 public:
  AutoplayLever(const char* axis, int finger, bool keyboard = false)
      : axis_(axis), finger_(finger), keyboard_(keyboard) {}
  // Holds the lever pushed to `value` (-1 fully down .. 1 fully up); false
  // while the lever is not on screen (or, in keyboard play, has no keys).
  bool Push(float value);
  // Lets it spring back (and the keys go up).
  void LetGo();

 private:
  Widget* Find() const;
  bool PushByFinger(const Widget& widget, float value);
  bool PushByKeys(const Widget& widget, float value);
  void HoldKey(int side);

  std::string axis_;
  int finger_;
  Widget* slider_ = nullptr;
  bool held_ = false;  // the finger is down
  Vec2 at_{0.0f};
  bool keyboard_ = false;
  int keyHeld_ = 0;                  // -1, 0, 1: which key of the slot's pair is down
  int lowerKey_ = 0, raiseKey_ = 0;  // the slot's keys while one is down
};

}  // namespace bw
