/*
 * Turns the menu's button operations into requests to two singletons: DialogManager switches
 * screens and SceneController changes scene. A request is dropped silently when its singleton is
 * absent.
 */
#include "flow/main_menu_controller.h"

#include "flow/dialog_manager.h"
#include "flow/scene_controller.h"
#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(MainMenuController)

void MainMenuController::Describe(TypeBuilder<MainMenuController>& r) {
  r.op("Play", &MainMenuController::Play);
  r.op("OpenSettingsDialog", &MainMenuController::OpenSettingsDialog);
  r.op("OpenExitDialog", &MainMenuController::OpenExitDialog);
}

namespace {
void Open(ScreenName screen) {
  if (DialogManager* dialogs = DialogManager::instance) dialogs->ActivateScreen(screen, 0.0f);
}
}  // namespace

void MainMenuController::OnFirstFrame() { Open(ScreenName::MainMenu); }

void MainMenuController::Play() {
  // Relative to the active scene's number: from scene 1 this loads scene 2.
  // SceneController::LoadScene also fades the music out.
  if (SceneController* scenes = SceneController::instance) scenes->LoadScene(SceneController::SceneNumber() + 1);
}

void MainMenuController::OpenSettingsDialog() { Open(ScreenName::Settings); }
void MainMenuController::OpenExitDialog() { Open(ScreenName::Exit); }

}  // namespace bw
