#pragma once
// A button: a click (press and release over it) calls its onClick bindings.
// onPointerDown fires when a pointer goes down on it and onPointerUp when
// that pointer is lifted, wherever it is lifted; a button hidden or disabled
// while held still gets its up, so a held pedal never sticks. Each finger
// holds its own button; two fingers on one button make one down (the first)
// and one up (the last lifted). `padButton` names a gamepad button ("start")
// that presses it whenever it could be pressed, wherever the pad's focus is.
//
//   { "type": "Button", "onClick": [ { "target": "/UI/Menu", "op": "MainMenuController.Play" } ] }
//   { "type": "Button",
//     "onPointerDown": [ { "target": "/UI", "op": "MyVehicleUIController.ThrottleInput", "arg": 1 } ],
//     "onPointerUp":   [ { "target": "/UI", "op": "MyVehicleUIController.ThrottleInput", "arg": 0 } ] }
#include <string>

#include "platform/ui/binding.h"
#include "platform/ui/pressable.h"

namespace bw {

class Button : public Pressable {
  BW_COMPONENT(Button)
 public:
  UiEvent onClick;
  UiEvent onPointerDown;
  UiEvent onPointerUp;
  std::string padButton;

  // Calls the onClick bindings, as a click would.
  void Click() { InvokeAll(onClick); }

  void OnPress(const PointerEvent&) override {
    if (pressCount() == 1) InvokeAll(onPointerDown);
  }
  void OnRelease(const PointerEvent&) override {
    if (pressCount() == 0) InvokeAll(onPointerUp);
  }
  void OnTap(const PointerEvent&) override { Click(); }
  void ForEachBinding(const std::function<void(const UiBinding&)>& fn) const override;
};

}  // namespace bw
