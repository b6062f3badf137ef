#include "flow/exit_screen_controller.h"

#include "flow/dialog_manager.h"
#include "platform/core/app.h"
#include "platform/core/field_codec.h"
#include "platform/input/input.h"

namespace bw {

BW_REGISTER_COMPONENT(ExitScreenController)

void ExitScreenController::Describe(TypeBuilder<ExitScreenController>& r) {
  r.op("DismissExitScreen", &ExitScreenController::DismissExitScreen);
  r.op("ExitGame", &ExitScreenController::ExitGame);
}

void ExitScreenController::DismissExitScreen() {
  if (DialogManager* dialogs = DialogManager::instance) dialogs->ActivateScreen(ScreenName::MainMenu, 0.0f);
}

void ExitScreenController::ExitGame() { App::Quit(); }

void ExitScreenController::OnFrame() {
  if (Input::KeyPressed(kBackKey)) App::Quit();
}

}  // namespace bw
