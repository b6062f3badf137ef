#include "vehicles/lever_keys.h"

#include <algorithm>
#include <cmath>

#include "platform/core/field_codec.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/slider.h"

namespace bw {

BW_REGISTER_COMPONENT(LeverKeys)

void LeverKeys::Describe(TypeBuilder<LeverKeys>& r) {
  r.field("axis", &LeverKeys::axis);
  r.field("pushTime", &LeverKeys::pushTime);
}

void LeverKeys::OnCreate() { slider_ = FindComponent<Slider>(); }

void LeverKeys::OnFrame() {
  if (!slider_ || axis.empty()) return;
  if (!slider_->interactableNow()) {
    if (holding_) Release();
    return;
  }
  if (slider_->pressed()) {
    holding_ = false;  // the finger has it now and lets go of it itself
    return;
  }
  const float deflection = Input::ReadAxis(axis);
  if (deflection != 0.0f) Push(deflection);
  else if (holding_) Release();
}

// The handle runs toward the place of `deflection` (-1 .. 1 of the lever's
// half travel) at the push speed, as a finger drags it.
void LeverKeys::Push(float deflection) {
  if (!holding_) {
    holding_ = true;
    InvokeAll(slider_->onPointerDown);
  }
  const float centre = slider_->centreValue();
  const float half = (slider_->maxValue - slider_->minValue) * 0.5f;
  const float want = centre + deflection * half;
  const float step = pushTime > 0.0f ? std::fabs(half) * Clocks::realFrameTime() / pushTime : std::fabs(half) * 2.0f;
  const float now = slider_->value;
  slider_->SetValue(want > now ? std::min(want, now + step) : std::max(want, now - step));
}

void LeverKeys::Release() {
  holding_ = false;
  InvokeAll(slider_->onPointerUp);
  // As a finger's release: at once, or at the slider's own return speed.
  if (slider_->returnToCentre && slider_->returnSpeed <= 0.0f) slider_->SetValue(slider_->centreValue());
}

void LeverKeys::OnDeactivate() {
  if (holding_ && slider_) Release();
}

}  // namespace bw
