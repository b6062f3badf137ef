#include "vehicles/reset_blink.h"

#include "flow/dialog_manager.h"
#include "levels/game_controller.h"
#include "levels/levels_controller.h"
#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(ResetBlink)

void ResetBlink::Describe(TypeBuilder<ResetBlink>& r) { r.op("EnableBlinkPanel", &ResetBlink::EnableBlinkPanel); }

void ResetBlink::EnableBlinkPanel() { sceneObject()->SetActive(true); }

namespace {
// The panel sits under the screen manager, and both singletons let go when
// their objects are destroyed: with either gone, the scene is being torn
// down (a scene switch or quitting), and no task may start or complete.
LevelsController* LiveLevels() {
  if (!DialogManager::instance) return nullptr;
  GameController* hub = GameController::instance;
  return hub ? hub->m_levelController : nullptr;
}
}  // namespace

void ResetBlink::OnDeactivate() {
  if (LevelsController* levels = LiveLevels()) levels->ChangeTask();
  // Hidden through an ancestor: come back hidden when the ancestor is shown.
  sceneObject()->SetActive(false);
}

}  // namespace bw
