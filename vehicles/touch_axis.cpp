/*
 * Passes a widget's value unchanged to one named virtual axis, and sends zero there on
 * deactivation.
 */
#include "vehicles/touch_axis.h"

#include "platform/core/field_codec.h"
#include "platform/input/input.h"

namespace bw {

BW_REGISTER_COMPONENT(TouchAxis)

void TouchAxis::Describe(TypeBuilder<TouchAxis>& r) {
  r.field("axis", &TouchAxis::axis);
  r.op("SetValue", &TouchAxis::SetValue);
}

void TouchAxis::SetValue(float value) { Input::SetVirtualAxis(axis, value); }

void TouchAxis::OnDeactivate() { SetValue(0.0f); }

}  // namespace bw
