/*
 * Both answers leave the prompt for the progress screen that DialogManager reports as current;
 * liking the app then also runs the rating action of the GenericUIFunctions beside it.
 */
#include "flow/rate_us_screen_controller.h"

#include "flow/dialog_manager.h"
#include "flow/generic_ui_functions.h"
#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(RateUsScreenController)

void RateUsScreenController::Describe(TypeBuilder<RateUsScreenController>& r) {
  r.op("Dismiss", &RateUsScreenController::Dismiss);
  r.op("LikeIt", &RateUsScreenController::LikeIt);
}

void RateUsScreenController::Dismiss() {
  if (DialogManager* dialogs = DialogManager::instance)
    dialogs->ActivateScreen(dialogs->currentProgressScreenName(), 0.0f);
}

void RateUsScreenController::LikeIt() {
  // Comes first so the prompt is left even when no GenericUIFunctions is found.
  Dismiss();
  if (auto* ui = FindComponent<GenericUIFunctions>()) ui->RateUs();
}

}  // namespace bw
