#pragma once
// The on-screen steering wheel. The player turns it by dragging around its
// centre, up to plus or minus maximumSteeringAngle degrees (clockwise is
// positive: steer right); released, it springs back to the middle at
// wheelReleasedSpeed degrees per second. `wheelGraphic` (default: its own
// object) turns with it. Steered by other means (the keys), it shows that
// steering as it is, frame by frame, so it never lags what the machine does.
//
//   { "type": "SteeringWheel", "maximumSteeringAngle": 200, "wheelGraphic": "./Rim" }
#include "platform/ui/widget.h"

namespace bw {

class SteeringWheel : public Widget {
  BW_COMPONENT(SteeringWheel)
 public:
  float maximumSteeringAngle = 200.0f;
  float wheelReleasedSpeed = 400.0f;
  bool interactable = true;
  SceneObject* wheelGraphic = nullptr;
  float angle = 0.0f;  // degrees, clockwise positive

  float maximumAngle() const { return maximumSteeringAngle; }
  // angle / maximum, in -1..1.
  float value() const;
  // Call every frame the machine is steered by other means (steer -1..1);
  // a finger on the wheel keeps it, and without these calls it springs back.
  void ShowSteering(float steer);
  // A finger turns it now.
  bool held() const { return pointer_ != -2; }

  bool handlesPointer() const override { return true; }
  bool interactableNow() const override { return interactable && enabledAndActive(); }
  void OnPress(const PointerEvent& e) override;
  void OnDragMove(const PointerEvent& e) override;
  void OnRelease(const PointerEvent& e) override;
  bool SetFromScript(const std::string& value, std::string& error) override;
  void OnFrame() override;
  void OnDeactivate() override;

 private:
  bool PointerAngle(const Vec2& screen, float& degrees) const;
  void ShowAngle();
  int pointer_ = -2;  // the pointer turning the wheel; -2 none
  float lastPointerAngle_ = 0.0f;
  bool tracking_ = false;
  bool shown_ = false;  // ShowSteering was called since the last frame
  float shownAngle_ = 0.0f;
};

}  // namespace bw
