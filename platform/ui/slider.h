#pragma once
// A slider between minValue and maxValue. Pressing or dragging sets the
// value from the pointer's place along the slider. Its fill and handle
// objects (the rects under it) follow the value.
//
//   { "type": "Slider", "minValue": -1, "maxValue": 1, "value": 0, "returnToCentre": true,
//     "direction": "BottomToTop", "fillArea": "./Fill", "handleArea": "./Handle",
//     "onValueChanged": [ { "target": "/Crane", "op": "CraneArm.SetInput", "useValue": true } ],
//     "onPointerDown": [ { "target": "/UI", "op": "GamplayUIController.CraneSliderPressed", "arg": true } ],
//     "onPointerUp":   [ { "target": "/UI", "op": "GamplayUIController.CraneSliderPressed", "arg": false } ] }
//
// With returnToCentre the value goes back to the middle of the range when
// released (at once, or at returnSpeed ranges per second), like a joystick.
#include "platform/ui/binding.h"
#include "platform/ui/pressable.h"

namespace bw {

BW_DECLARE_ENUM(SliderDirection, (LeftToRight, 0), (RightToLeft, 1), (BottomToTop, 2), (TopToBottom, 3))

class Slider : public Pressable {
  BW_COMPONENT(Slider)
 public:
  Slider() { pressedScale = 1.0f; }
  float minValue = 0.0f;
  float maxValue = 1.0f;
  float value = 0.0f;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  SceneObject* fillArea = nullptr;
  SceneObject* handleArea = nullptr;
  bool returnToCentre = false;
  float returnSpeed = 0.0f;
  UiEvent onValueChanged;
  UiEvent onPointerDown;
  UiEvent onPointerUp;

  // Sets the value (clamped, rounded for whole numbers); calls onValueChanged when it changed.
  void SetValue(float v);
  void SetValueQuietly(float v);
  float valueFraction() const;
  float centreValue() const { return (minValue + maxValue) * 0.5f; }

  void OnPress(const PointerEvent& e) override;
  void OnDragMove(const PointerEvent& e) override;
  void OnRelease(const PointerEvent& e) override;
  void OnLayout(const UiNode& node) override;
  void OnFrame() override;
  bool SetFromScript(const std::string& text, std::string& error) override;
  void ForEachBinding(const std::function<void(const UiBinding&)>& fn) const override;

 private:
  float Clean(float v) const;
  void SetFromPointer(const PointerEvent& e);
};

}  // namespace bw
