/*
 * Stores the steering choice in SceneController and shows it in two groups of marks. Each
 * activation starts Initialize, which passes the stored mode back through SetSteeringMode,
 * redrawing the marks without changing the choice.
 */
#include "vehicles/steering_options.h"

#include "flow/scene_controller.h"
#include "platform/core/field_codec.h"
#include "vehicles/steering_mode.h"

namespace bw {

BW_REGISTER_COMPONENT(SteeringOptions)

void SteeringOptions::Describe(TypeBuilder<SteeringOptions>& r) {
  r.field("SteeringOptionsSelectedParent", &SteeringOptions::SteeringOptionsSelectedParent);
  r.field("GP_SteeringModeParent", &SteeringOptions::GP_SteeringModeParent);
  r.op("SetSteeringMode", &SteeringOptions::SetSteeringMode);
}

void SteeringOptions::OnActivate() { StartRoutine(Initialize()); }

Routine SteeringOptions::Initialize() {
  co_await WaitUntilOrNow([] { return SceneController::instance != nullptr; });
  SetSteeringMode(SceneController::instance->CurrentSteeringMode);
}

void SteeringOptions::SetSteeringMode(int _steeringMode) {
  // With no scene controller the marks still move but nothing is stored, so a later Initialize
  // puts them back to the controller's mode.
  if (SceneController* scenes = SceneController::instance) scenes->CurrentSteeringMode = _steeringMode;
  MarkSteeringOption(SteeringOptionsSelectedParent, _steeringMode);
  MarkSteeringOption(GP_SteeringModeParent, _steeringMode);
}

}  // namespace bw
