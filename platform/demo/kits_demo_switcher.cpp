/*
 * Gives input to one machine of a list and turns the camera rig to it. Select does all the
 * switching; Next, the switch key and the first frame go through it, so `current` stays a valid
 * index once a non-empty list has been selected from. The first frame also hands out the
 * indicators.
 */
#include "platform/demo/kits_demo_switcher.h"

#include "platform/camera/camera_rig.h"
#include "platform/core/field_codec.h"
#include "platform/drive/tank_controller.h"
#include "platform/drive/vehicle_standard_input.h"
#include "platform/drive/walking_character.h"
#include "platform/hud/off_screen_indicator.h"
#include "platform/input/input.h"

namespace bw {

void DemoMachine::Describe(RecordBuilder<DemoMachine>& r) {
  r.field("machine", &DemoMachine::machine);
  r.field("cameraTarget", &DemoMachine::cameraTarget);
  r.field("followDistance", &DemoMachine::followDistance);
}

BW_REGISTER_COMPONENT(KitsDemoSwitcher)

void KitsDemoSwitcher::Describe(TypeBuilder<KitsDemoSwitcher>& r) {
  r.field("machines", &KitsDemoSwitcher::machines);
  r.field("cameraRig", &KitsDemoSwitcher::cameraRig);
  r.field("switchKey", &KitsDemoSwitcher::switchKey);
  r.field("current", &KitsDemoSwitcher::current);
  r.field("indicators", &KitsDemoSwitcher::indicators);
  r.field("indicatorTargets", &KitsDemoSwitcher::indicatorTargets);
  r.op("Next", &KitsDemoSwitcher::Next);
  r.op("Select", &KitsDemoSwitcher::Select);
}

void KitsDemoSwitcher::Select(int index) {
  if (machines.empty()) return;
  const int count = static_cast<int>(machines.size());
  // Wraps in both directions, since % keeps the sign of a negative index. With 3 machines, -1
  // becomes (-1 + 3) % 3 = 2, and 3 becomes 0.
  current = ((index % count) + count) % count;
  for (int i = 0; i < count; ++i) {
    SceneObject* m = machines[static_cast<size_t>(i)].machine;
    if (!m) continue;
    const bool chosen = i == current;
    if (auto* input = m->FindInChildren<VehicleStandardInput>(true)) input->setEnabled(chosen);
    if (auto* tank = m->FindComponent<TankController>()) {
      tank->useInputAxes = chosen;
      // With the axes no longer read, the last values would stay in these fields, so they are
      // cleared on letting go.
      if (!chosen) tank->horizontal = tank->vertical = 0.0f;
    }
    if (auto* walker = m->FindComponent<WalkingCharacter>()) {
      walker->useInputAxes = chosen;
      if (!chosen) walker->move = Vec2(0.0f);
    }
  }
  const DemoMachine& chosen = machines[static_cast<size_t>(current)];
  if (!cameraRig) return;
  cameraRig->target = chosen.cameraTarget ? chosen.cameraTarget : chosen.machine;
  // With 0 the rig keeps the distance it has now, which may come from the machine chosen before.
  if (chosen.followDistance > 0.0f) cameraRig->smoothFollowDistance = chosen.followDistance;
  // Snap comes after the target and distance are set, so it works from the new ones.
  cameraRig->Snap();
}

void KitsDemoSwitcher::Next() { Select(current + 1); }

void KitsDemoSwitcher::OnFirstFrame() {
  // Applies the starting choice, so the other machines let go from the first frame.
  Select(current);
  // The style count is a divisor below and must not be zero.
  if (!indicators || indicators->styleCount() == 0) return;
  // Styles repeat when targets outnumber them: with 3 styles, the fifth target (i = 4) gets style
  // 1.
  for (size_t i = 0; i < indicatorTargets.size(); ++i)
    indicators->AddIndicator(indicatorTargets[i], static_cast<int>(i) % indicators->styleCount());
}

void KitsDemoSwitcher::OnFrame() {
  if (Input::KeyPressed(switchKey)) Next();
}

}  // namespace bw
