/*
 * Turns a press of the back key into the action of the screen now showing. Each frame with a press
 * looks up the active panel in the manager's list and hands its name to Act, which uses the static
 * button actions and so needs no button component.
 */
#include "flow/in_game_back_key.h"

#include "flow/generic_ui_functions.h"
#include "platform/core/field_codec.h"
#include "platform/input/input.h"

namespace bw {

BW_REGISTER_COMPONENT(InGameBackKey)

void InGameBackKey::Describe(TypeBuilder<InGameBackKey>&) {}

std::optional<ScreenName> InGameBackKey::ShownScreen(const DialogManager& dialogs) {
  // List order decides if several panels are active at once; entries without an object are passed
  // over.
  for (const DialogScreen& screen : dialogs.Screens)
    if (screen.ScreenObject && screen.ScreenObject->activeInTree()) return screen._ScreenName;
  return std::nullopt;
}

void InGameBackKey::Act(ScreenName shown) {
  DialogManager* dialogs = DialogManager::instance;
  switch (shown) {
    case ScreenName::Gameplay:
      GenericUIFunctions::PauseGame();
      // The game pauses even without a manager; only the screen change needs one.
      if (dialogs) dialogs->ActivateScreen(ScreenName::Pause, 0.0f);
      break;
    case ScreenName::Pause:
      GenericUIFunctions::ResumeGame();
      if (dialogs) dialogs->ActivateScreen(ScreenName::Gameplay, 0.0f);
      break;
    case ScreenName::LevelComplete:
    case ScreenName::GameComplete:
    case ScreenName::LevelFail:
      GenericUIFunctions::GoHome();
      break;
    case ScreenName::TimesUpRewardedVideo:
      GenericUIFunctions::DeclineTimeUpOffer();
      break;
    default:
      break;
  }
}

void InGameBackKey::OnFrame() {
  if (!Input::KeyPressed(kBackKey)) return;
  const DialogManager* dialogs = DialogManager::instance;
  if (!dialogs) return;
  if (const std::optional<ScreenName> shown = ShownScreen(*dialogs)) Act(*shown);
}

}  // namespace bw
