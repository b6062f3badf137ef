/*
 * Steers one named input axis by feeding simulated input, either a finger dragging the on-screen
 * slider bound to it or presses of the axis's own keys. Push is called with the wanted deflection
 * and picks the route by keyboard_. The finger stays down and the key stays held between calls, so
 * LetGo has to end the gesture. Both routes return false when the axis has no usable control.
 */
#include "vehicles/autoplay_lever.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/input/input_system.h"
#include "platform/render/window_input.h"
#include "platform/ui/slider.h"
#include "vehicles/autoplay_input.h"
#include "vehicles/touch_axis.h"

namespace bw {

UiBehaviour* AutoplayLever::Find() const {
  // Levers of several axes can share this handler, so the axis name decides which one matches.
  for (UiBehaviour* w : WidgetsBoundTo("TouchAxis.SetValue")) {
    const auto* axis = w->sceneObject()->FindComponent<TouchAxis>();
    if (axis && axis->axis == axis_ && w->sceneObject()->FindComponent<Slider>()) return w;
  }
  return nullptr;
}

// The finger goes down on the lever's middle and is dragged along it to the
// place of `value`; a pressed slider follows the finger past its ends.
bool AutoplayLever::Push(float value) {
  if (keyboard_) return PushKeys(value);
  if (!slider_) slider_ = Find();
  const auto* slider = slider_ ? slider_->sceneObject()->FindComponent<Slider>() : nullptr;
  const UiNode* n = slider_ ? slider_->node() : nullptr;
  if (!slider || !n) {
    LetGo();
    return false;
  }
  const bool vertical =
      slider->direction == SliderDirection::BottomToTop || slider->direction == SliderDirection::TopToBottom;
  const bool reversed =
      slider->direction == SliderDirection::RightToLeft || slider->direction == SliderDirection::TopToBottom;
  // A range of -1 to 1 and a value of 0.5 give t = 0.75, or 0.25 once reversed; an empty range
  // takes the middle rather than dividing by zero.
  float t = slider->maxValue == slider->minValue
                ? 0.5f
                : (std::clamp(value, slider->minValue, slider->maxValue) - slider->minValue) /
                      (slider->maxValue - slider->minValue);
  if (reversed) t = 1.0f - t;
  const Vec2 mid = (n->min + n->max) * 0.5f;
  Vec2 local = mid;
  if (vertical) local.y = n->min.y + t * (n->max.y - n->min.y);
  else local.x = n->min.x + t * (n->max.x - n->min.x);
  const Vec3 screen = n->toScreen * Vec3(local, 1.0f);
  const Vec2 to(screen.x, screen.y);
  if (!held_) {
    const Vec3 centre = n->toScreen * Vec3(mid, 1.0f);
    at_ = Vec2(centre.x, centre.y);
    AutoplayInput::Press(finger_, at_);
    held_ = true;
  }
  // at_ changes only when a move is sent, so smaller shifts add up until they pass half a unit.
  if (glm::length(to - at_) > 0.5f) {
    at_ = to;
    AutoplayInput::Move(finger_, at_);
  }
  return true;
}

// A key moves the arm at full deflection for the frames it is down: held
// on as many frames as the deflection asks, the arm moves on average as the
// lever would.
bool AutoplayLever::PushKeys(float value) {
  // At 0.25 the sum reaches 1 on every fourth call, which holds the key for that frame; at 1 it
  // stays down throughout.
  pulse_ = std::min(pulse_ + std::fabs(value), 2.0f);
  int side = 0;
  if (pulse_ >= 1.0f) {
    pulse_ -= 1.0f;
    side = value > 0.0f ? 1 : -1;
  }
  HoldKey(side);
  InputSystem* in = InputSystem::Get();
  const InputSystem::Axis* axis = in ? in->FindAxis(axis_, false) : nullptr;
  return axis && !axis->negative.empty() && !axis->positive.empty();
}

void AutoplayLever::HoldKey(int side) {
  if (side == keyHeld_) return;
  InputSystem* in = InputSystem::Get();
  InputSystem::Axis* axis = in ? in->FindAxis(axis_, false) : nullptr;
  const auto key = [&](int s) -> const char* {
    if (!axis) return nullptr;
    const std::vector<int>& codes = s > 0 ? axis->positive : axis->negative;
    return codes.empty() ? nullptr : KeyNameOf(codes.front());
  };
  // The old key goes up before the new one goes down, so opposite keys never overlap.
  if (keyHeld_ != 0)
    if (const char* name = key(keyHeld_)) AutoplayInput::Key(name, false);
  if (side != 0)
    if (const char* name = key(side)) AutoplayInput::Key(name, true);
  keyHeld_ = side;
}

void AutoplayLever::LetGo() {
  HoldKey(0);
  pulse_ = 0.0f;
  if (held_) AutoplayInput::Release(finger_, at_);
  held_ = false;
  // Makes the next Push search for the slider again.
  slider_ = nullptr;
}

}  // namespace bw
