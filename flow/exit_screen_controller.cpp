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

namespace {
// A dialog over the home screen: any screen of the manager but the home one is shown.
bool DialogOpen(const DialogManager* dialogs) {
  if (!dialogs) return false;
  for (const DialogScreen& screen : dialogs->Screens)
    if (screen._ScreenName != ScreenName::MainMenu && screen.ScreenObject && screen.ScreenObject->activeInTree())
      return true;
  return false;
}
}  // namespace

// Back closes an open dialog first, as its close button would; only the bare
// home screen quits.
void ExitScreenController::OnFrame() {
  if (!Input::KeyPressed(kBackKey)) return;
  if (DialogOpen(DialogManager::instance)) DismissExitScreen();
  else App::Quit();
}

}  // namespace bw
