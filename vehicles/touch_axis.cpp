#include "vehicles/touch_axis.h"

#include <algorithm>
#include <cmath>

#include "platform/core/field_codec.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/slider.h"

namespace bw {

BW_REGISTER_COMPONENT(TouchAxis)

void TouchAxis::Describe(TypeBuilder<TouchAxis>& r) {
  r.field("axis", &TouchAxis::axis);
  r.field("keys", &TouchAxis::keys);
  r.field("pushTime", &TouchAxis::pushTime);
  r.op("SetValue", &TouchAxis::SetValue);
}

void TouchAxis::OnCreate() { slider_ = FindComponent<Slider>(); }

void TouchAxis::SetValue(float value) { MoveTo(value); }

void TouchAxis::MoveTo(float value) {
  if (!slider_) {
    Input::SetVirtualAxis(axis, value);
    return;
  }
  // The slider rounds and clamps it as it would a finger's.
  slider_->SetValueQuietly(value);
  Input::SetVirtualAxis(axis, slider_->value);
}

void TouchAxis::OnFrame() {
  if (!slider_ || keys.empty()) return;
  if (!slider_->interactableNow()) {
    if (keysHold_) ReleaseKeys();
    return;
  }
  if (slider_->pressed()) {
    keysHold_ = false;  // the finger has it now and lets go of it itself
    return;
  }
  const float deflection = Input::ReadAxis(keys);
  if (deflection != 0.0f) PushByKeys(deflection);
  else if (keysHold_) ReleaseKeys();
}

// The handle runs toward the place of `deflection` (-1 .. 1 of the lever's
// half travel) at the push speed, as a finger drags it.
void TouchAxis::PushByKeys(float deflection) {
  if (!keysHold_) {
    keysHold_ = true;
    InvokeAll(slider_->onPointerDown);
  }
  const float centre = slider_->centreValue();
  const float half = (slider_->maxValue - slider_->minValue) * 0.5f;
  const float want = centre + deflection * half;
  const float step = pushTime > 0.0f ? std::fabs(half) * Clocks::realFrameTime() / pushTime : std::fabs(half) * 2.0f;
  const float now = slider_->value;
  MoveTo(want > now ? std::min(want, now + step) : std::max(want, now - step));
}

void TouchAxis::ReleaseKeys() {
  keysHold_ = false;
  InvokeAll(slider_->onPointerUp);
  // As a finger's release: at once, or at the slider's own return speed.
  if (slider_->returnToCentre && slider_->returnSpeed <= 0.0f) MoveTo(slider_->centreValue());
}

void TouchAxis::OnDeactivate() {
  if (keysHold_ && slider_) ReleaseKeys();
  MoveTo(slider_ ? slider_->centreValue() : 0.0f);
}

}  // namespace bw
