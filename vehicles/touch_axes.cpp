/*
 * Passes widget values straight to two virtual input axes, chosen by name at the moment of each
 * call.
 */
#include "vehicles/touch_axes.h"

#include "platform/core/field_codec.h"
#include "platform/input/input.h"

namespace bw {

BW_REGISTER_COMPONENT(TouchAxes)

void TouchAxes::Describe(TypeBuilder<TouchAxes>& r) {
  r.field("horizontalAxis", &TouchAxes::horizontalAxis);
  r.field("verticalAxis", &TouchAxes::verticalAxis);
  r.op("SetHorizontal", &TouchAxes::SetHorizontal);
  r.op("SetVertical", &TouchAxes::SetVertical);
}

void TouchAxes::SetHorizontal(float value) { Input::SetVirtualAxis(horizontalAxis, value); }

void TouchAxes::SetVertical(float value) { Input::SetVirtualAxis(verticalAxis, value); }

// Zeroes the axes through the same setters, since a panel hidden mid-press may send no release of
// its own.
void TouchAxes::OnDeactivate() {
  SetHorizontal(0.0f);
  SetVertical(0.0f);
}

}  // namespace bw
