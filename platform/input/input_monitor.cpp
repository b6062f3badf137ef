/*
 * Copies the state of one named axis, one named key and the accelerometer into registered fields
 * each frame, and counts the key's presses and releases.
 */
#include "platform/input/input_monitor.h"

#include "platform/core/field_codec.h"
#include "platform/input/input.h"

namespace bw {

BW_REGISTER_COMPONENT(InputMonitor)
void InputMonitor::Describe(TypeBuilder<InputMonitor>& r) {
  r.field("axisName", &InputMonitor::axisName);
  r.field("keyName", &InputMonitor::keyName);
  r.field("axis", &InputMonitor::axis);
  r.field("keyHeld", &InputMonitor::keyHeld);
  r.field("keyPresses", &InputMonitor::keyPresses);
  r.field("keyReleases", &InputMonitor::keyReleases);
  r.field("acceleration", &InputMonitor::acceleration);
}

void InputMonitor::OnFrame() {
  axis = Input::ReadAxis(axisName);
  keyHeld = Input::KeyHeld(keyName);
  // Counts frames with a press, so holding the key adds nothing after the first.
  if (Input::KeyPressed(keyName)) ++keyPresses;
  if (Input::KeyReleased(keyName)) ++keyReleases;
  acceleration = Input::acceleration();
}

}  // namespace bw
