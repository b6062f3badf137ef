#include "vehicles/water_movement.h"

#include <algorithm>

#include "flow/dialog_manager.h"
#include "platform/core/field_codec.h"
#include "platform/core/hooks.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "vehicles/gameplay_hub.h"
#include "vehicles/player_machine.h"

namespace bw {

BW_REGISTER_COMPONENT(WaterMovement)

void WaterMovement::Describe(TypeBuilder<WaterMovement>& r) {
  r.field("scrollSpeedX", &WaterMovement::scrollSpeedX);
  r.field("scrollSpeedY", &WaterMovement::scrollSpeedY);
}

void WaterMovement::OnFrame() {
  const float t = static_cast<float>(Clocks::gameTime());
  SetUvOffset(*sceneObject(), 0, Vec2(t * scrollSpeedY, t * scrollSpeedX));
}

// Each "Player" collider that falls in asks once for the fail screen. The
// screen manager logs the failure event as it opens that screen; logging it
// here as well would count every fall twice.
void WaterMovement::OnTriggerBegin(Collider* other) {
  const SceneObject* machine = PlayerMachine(other);
  if (!machine) return;
  if (std::find(fallenIn_.begin(), fallenIn_.end(), machine) != fallenIn_.end()) return;
  fallenIn_.push_back(machine);
  // A machine that slides on into the river after the last task reported
  // does not turn the finished level into a failed one.
  if (GameplayHub* hub = GameplayHub::Live(); hub && !hub->FailLevel()) return;
  if (DialogManager* screens = DialogManager::instance) screens->ActivateScreen(ScreenName::LevelFail, 1.0f);
}

}  // namespace bw
