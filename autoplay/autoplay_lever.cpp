/*
 * Keeps one slider pushed to a wanted value, by a dragged finger or by keys. Each push finds the
 * slider if none is remembered, then hands over to the finger or key path. What is held down is
 * remembered between calls, so repeated pushes send only changes, and letting go undoes it and
 * forgets the slider.
 */
#include "autoplay/autoplay_lever.h"

#include <algorithm>
#include <cmath>

#include "autoplay/autoplay_input.h"
#include "platform/core/object.h"
#include "platform/input/input_system.h"
#include "platform/render/window_input.h"
#include "platform/ui/slider.h"
#include "vehicles/touch_axis.h"

namespace bw {

Widget* AutoplayLever::Find() const {
  for (Widget* w : WidgetsBoundTo("TouchAxis.SetValue")) {
    // Several levers share the same binding, so the axis name on the widget's own object tells
    // them apart.
    const auto* axis = w->sceneObject()->FindComponent<TouchAxis>();
    if (axis && axis->axis == axis_ && w->sceneObject()->FindComponent<Slider>()) return w;
  }
  return nullptr;
}

bool AutoplayLever::Push(float value) {
  if (!slider_) slider_ = Find();
  // A slider that has lost its layout node is dropped and its input released, so the next push
  // searches afresh.
  if (!slider_ || !slider_->node()) {
    LetGo();
    return false;
  }
  return keyboard_ ? PushByKeys(*slider_, value) : PushByFinger(*slider_, value);
}

// The finger goes down on the lever's middle and is dragged along it to the
// place of `value`; a pressed slider follows the finger past its ends.
bool AutoplayLever::PushByFinger(const Widget& widget, float value) {
  const auto* slider = widget.sceneObject()->FindComponent<Slider>();
  const UiNode* n = widget.node();
  if (!slider) return false;
  const bool vertical =
      slider->direction == SliderDirection::BottomToTop || slider->direction == SliderDirection::TopToBottom;
  const bool reversed =
      slider->direction == SliderDirection::RightToLeft || slider->direction == SliderDirection::TopToBottom;
  // A range of -1 to 1 and a value of 0.5 give t = 0.75; a reversed slider uses 0.25. An empty
  // range would divide by zero, so it takes the middle.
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
  // Moves of half a pixel or less are not sent, so a steady push stays quiet.
  if (glm::length(to - at_) > 0.5f) {
    at_ = to;
    AutoplayInput::Move(finger_, at_);
  }
  return true;
}

// The key of the push's side is held while the handle stands short of
// `value` and let go once it gets there (it springs back, and the key goes
// down again): a full push keeps the key down.
bool AutoplayLever::PushByKeys(const Widget& widget, float value) {
  const auto* slider = widget.sceneObject()->FindComponent<Slider>();
  const auto* keys = widget.sceneObject()->FindComponent<TouchAxis>();
  InputSystem* input = InputSystem::Get();
  const InputSystem::Axis* axis = keys && input ? input->FindAxis(keys->keys, false) : nullptr;
  if (!slider || !axis || axis->negative.empty() || axis->positive.empty()) {
    HoldKey(0);
    return false;
  }
  const float half = (slider->maxValue - slider->minValue) * 0.5f;
  const float at = half != 0.0f ? (slider->value - slider->centreValue()) / half : 0.0f;
  const int side = value > 0.0f ? 1 : value < 0.0f ? -1 : 0;
  const bool full = std::fabs(value) >= 1.0f;
  // For a value of -0.5, a handle at -0.3 is short (0.3 < 0.5) and the key is held; at -0.6 it is
  // let go.
  const bool shortOfIt = side != 0 && (full || at * static_cast<float>(side) < std::fabs(value));
  // The pair is read only while no key is down, so the key released is the one that was pressed.
  if (keyHeld_ == 0) {
    lowerKey_ = axis->negative.front();
    raiseKey_ = axis->positive.front();
  }
  HoldKey(shortOfIt ? side : 0);
  return true;
}

void AutoplayLever::HoldKey(int side) {
  if (side == keyHeld_) return;
  // The old key goes up before the other goes down, so both are never held together.
  if (keyHeld_ != 0) AutoplayInput::Key(KeyNameOf(keyHeld_ < 0 ? lowerKey_ : raiseKey_), false);
  keyHeld_ = 0;
  if (side == 0) return;
  AutoplayInput::Key(KeyNameOf(side < 0 ? lowerKey_ : raiseKey_), true);
  keyHeld_ = side;
}

void AutoplayLever::LetGo() {
  HoldKey(0);
  if (held_) AutoplayInput::Release(finger_, at_);
  held_ = false;
  slider_ = nullptr;
}

}  // namespace bw
