/*
 * Decides on the first frame between showing one level's objective and passing straight on. In
 * mode 0 it shows the text and leaves ok() to be called as a bound operation; in any other mode it
 * calls ok() itself. ok() then either resumes play or opens the loading screen and logs the level
 * start.
 */
#include "flow/objective_manager.h"

#include "flow/dialog_manager.h"
#include "flow/generic_ui_functions.h"
#include "flow/scene_controller.h"
#include "platform/core/field_codec.h"
#include "services/analytics_initialization.h"

namespace bw {

BW_REGISTER_COMPONENT(ObjectiveManager)

void ObjectiveManager::Describe(TypeBuilder<ObjectiveManager>& r) {
  r.field("ObjectivesParent", &ObjectiveManager::ObjectivesParent);
  r.field("shouldActivateLoadingScreenOnOk", &ObjectiveManager::shouldActivateLoadingScreenOnOk);
  r.op("ok", &ObjectiveManager::ok);
  r.op("ActivateLoadingScreen", &ObjectiveManager::ActivateLoadingScreen);
}

void ObjectiveManager::OnFirstFrame() {
  SceneController* scenes = SceneController::instance;
  // Without a scene controller the mode falls back to 0 and the level to 1, so the first objective
  // shows.
  const int mode = scenes ? scenes->modeNumber : 0;
  const int level = SceneController::LiveLevel();
  if (mode != 0) {
    ok();
    return;
  }
  // Levels count from 1 and children from 0: level 3 shows child 2.
  LockObjects(ObjectivesParent, level - 1);
}

void ObjectiveManager::LockObjects(SceneObject* objectUI, int levelNo) {
  if (!objectUI) return;
  objectUI->SetActive(true);
  // A level without its own text shows none rather than another level's.
  for (int i = 0; i < objectUI->childCount(); ++i) objectUI->child(i)->SetActive(i == levelNo);
}

void ObjectiveManager::ok() {
  if (!shouldActivateLoadingScreenOnOk) {
    if (auto* ui = FindComponent<GenericUIFunctions>()) ui->ResumeButtonClick();
    return;
  }
  ActivateLoadingScreen();
  AnalyticsInitialization::LogLevelEvent(SceneController::LiveLevel(), "Started");
}

void ObjectiveManager::ActivateLoadingScreen() {
  if (DialogManager* dialogs = DialogManager::instance) dialogs->ActivateScreen(ScreenName::Loading, 0.0f);
}

}  // namespace bw
