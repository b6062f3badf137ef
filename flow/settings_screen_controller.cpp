/*
 * Closing the settings asks DialogManager to show the main menu screen with a 0 second argument,
 * and does nothing when there is no DialogManager.
 */
#include "flow/settings_screen_controller.h"

#include "flow/dialog_manager.h"
#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(SettingsScreenController)

void SettingsScreenController::Describe(TypeBuilder<SettingsScreenController>& r) {
  r.op("CloseSettingsDialog", &SettingsScreenController::CloseSettingsDialog);
}

void SettingsScreenController::CloseSettingsDialog() {
  if (DialogManager* dialogs = DialogManager::instance) dialogs->ActivateScreen(ScreenName::MainMenu, 0.0f);
}

}  // namespace bw
