/*
 * Turns a finger's movement around the widget's centre into a clamped steering angle and rotates
 * the graphic to match. A press claims the wheel for one pointer, and each drag adds the change in
 * direction since the last one. OnFrame then chooses the source: a holding finger, the angle left
 * by ShowSteering since the last frame, or the return to the middle.
 */
#include "platform/hud/steering_wheel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/field_codec.h"
#include "platform/core/time.h"

namespace bw {

BW_REGISTER_COMPONENT(SteeringWheel)

void SteeringWheel::Describe(TypeBuilder<SteeringWheel>& r) {
  r.field("maximumSteeringAngle", &SteeringWheel::maximumSteeringAngle);
  r.field("wheelReleasedSpeed", &SteeringWheel::wheelReleasedSpeed);
  r.field("interactable", &SteeringWheel::interactable);
  r.field("wheelGraphic", &SteeringWheel::wheelGraphic);
  r.field("angle", &SteeringWheel::angle);
}

float SteeringWheel::value() const {
  // A maximum of zero reads as straight ahead instead of dividing by it.
  return maximumSteeringAngle > 0 ? std::clamp(angle / maximumSteeringAngle, -1.0f, 1.0f) : 0.0f;
}

bool SteeringWheel::PointerAngle(const Vec2& screen, float& degrees) const {
  const UiNode* n = node();
  if (!n) return false;
  const Vec2 d = screen - n->ScreenCentre();
  // Too close to the hub the direction jumps about; wait until the finger moves out.
  const float hub = 0.12f * std::min(n->max.x - n->min.x, n->max.y - n->min.y) * n->pixelsPerUnit();
  if (glm::length(d) < hub) return false;
  degrees = glm::degrees(PortableAtan2(d.y, d.x));
  return true;
}

void SteeringWheel::OnPress(const PointerEvent& e) {
  if (pointer_ != -2) return;  // one finger turns it at a time
  pointer_ = e.pointerId;
  // A press on the hub has no usable direction; the first move outside it then only sets the
  // reference.
  tracking_ = PointerAngle(e.position, lastPointerAngle_);
}

void SteeringWheel::OnDragMove(const PointerEvent& e) {
  if (e.pointerId != pointer_) return;
  float now = 0;
  if (!PointerAngle(e.position, now)) {
    // Forgetting the reference stops the wheel jumping when the finger leaves the hub on another
    // side.
    tracking_ = false;
    return;
  }
  if (tracking_) {
    // The loops take the short way across the seam at 180: from -179 to 179 gives -358, which
    // becomes 2 degrees clockwise.
    float delta = lastPointerAngle_ - now;  // screen angles grow anticlockwise
    while (delta > 180.0f) delta -= 360.0f;
    while (delta < -180.0f) delta += 360.0f;
    angle = std::clamp(angle + delta, -maximumSteeringAngle, maximumSteeringAngle);
    ShowAngle();
  }
  // This follows the finger even at the end stop, so turning back takes effect at once.
  lastPointerAngle_ = now;
  tracking_ = true;
}

void SteeringWheel::OnRelease(const PointerEvent& e) {
  if (e.pointerId == pointer_) pointer_ = -2;
}

void SteeringWheel::OnDeactivate() {
  pointer_ = -2;
  angle = 0.0f;
  ShowAngle();
}

bool SteeringWheel::SetFromScript(const std::string& text, std::string& error) {
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  if (text.empty() || !end || *end) {
    error = "a steering wheel needs an angle in degrees, not '" + text + "'";
    return false;
  }
  angle = std::clamp(v, -maximumSteeringAngle, maximumSteeringAngle);
  ShowAngle();
  return true;
}

void SteeringWheel::ShowSteering(float steer) {
  shownAngle_ = std::clamp(steer, -1.0f, 1.0f) * maximumSteeringAngle;
  shown_ = true;
}

void SteeringWheel::OnFrame() {
  const bool shown = shown_;
  // Cleared even while a finger holds the wheel, so an old request cannot act after release.
  shown_ = false;
  if (pointer_ != -2) {
    ShowAngle();
    return;
  }
  if (shown) {
    // The other means already turn gradually; a second rate on top would
    // leave the wheel behind the machine's steering, and turned after it
    // is straight again.
    angle = shownAngle_;
  } else if (angle != 0.0f) {
    const float step = wheelReleasedSpeed * Clocks::realFrameTime();
    // Stops at zero instead of swinging past: at 5 degrees, a step of 8 gives 0.
    angle = angle > 0.0f ? std::max(0.0f, angle - step) : std::min(0.0f, angle + step);
  }
  ShowAngle();
}

void SteeringWheel::ShowAngle() {
  SceneObject* g = wheelGraphic ? wheelGraphic : sceneObject();
  if (g) g->setLocalEuler({0.0f, 0.0f, -angle});
}

}  // namespace bw
