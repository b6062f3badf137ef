/*
 * Switches between a scene's full-screen panels. A request starts a routine that waits out its
 * delay, makes the matching panel the active one, then starts a second routine for the jingle and,
 * on a failed level, the analytics event. Other code reaches the manager through the static
 * instance, which is claimed on creation and released on destruction, so callers check it for
 * null.
 */
#include "flow/dialog_manager.h"

#include "flow/gameplay_panels.h"
#include "flow/scene_controller.h"
#include "game/scene_singleton.h"
#include "platform/core/field_codec.h"
#include "services/analytics_initialization.h"
#include "sound/game_play_sound_manager.h"
#include "sound/sound_manager.h"

namespace bw {

BW_REGISTER_COMPONENT(DialogManager)

DialogManager* DialogManager::instance = nullptr;

void DialogScreen::Describe(RecordBuilder<DialogScreen>& r) {
  r.field("_ScreenName", &DialogScreen::_ScreenName);
  r.field("ScreenObject", &DialogScreen::ScreenObject);
}

void DialogManager::Describe(TypeBuilder<DialogManager>& r) {
  r.field("Screens", &DialogManager::Screens);
  r.op("OpenScreen", &DialogManager::OpenScreen);
}

void DialogManager::OnCreate() {
  // Each scene's manager replaces the previous scene's, which is gone by now.
  TakeSingleton(instance, this);
  m_GamplayUIController = sceneObject()->FindInChildren<GameplayPanels>(true);
}

void DialogManager::OnDestroyed() { ReleaseSingleton(instance, this); }

ScreenName DialogManager::currentProgressScreenName() const {
  switch (currentLevelProgress) {
    case LevelProgress::LevelComplete: return ScreenName::LevelComplete;
    case LevelProgress::GameComplete: return ScreenName::GameComplete;
    case LevelProgress::TimesUp: return ScreenName::TimesUp;
    case LevelProgress::LevelFail: return ScreenName::LevelFail;
    case LevelProgress::none: break;
  }
  return ScreenName::Gameplay;
}

// Each call starts its own routine and cancels none before it, so the request whose wait ends last
// decides the screen: LevelFail after 0.5 s still replaces a Gameplay asked for meanwhile with no
// delay.
void DialogManager::ActivateScreen(ScreenName _screenName, float showInTime) {
  StartRoutine(LockScreens(_screenName, showInTime));
}

Routine DialogManager::LockScreens(ScreenName _screenName, float showInTime) {
  co_await WaitSeconds(showInTime);
  ShowOnly(_screenName);
  StartRoutine(PlayScreenSounds(_screenName));
}

// Entries without an object are skipped. A name that is not listed hides every listed panel, and
// entries sharing the name are all shown.
void DialogManager::ShowOnly(ScreenName _screenName) {
  for (const DialogScreen& screen : Screens)
    if (screen.ScreenObject) screen.ScreenObject->SetActive(screen._ScreenName == _screenName);
}

Routine DialogManager::PlayScreenSounds(ScreenName _screenName) {
  co_await WaitSeconds(0);
  SoundManager* sound = SoundManager::instance;
  GamePlaySoundManager* effects = sound ? sound->gamePlaySoundManager : nullptr;
  switch (_screenName) {
    case ScreenName::LevelFail:
      if (effects) effects->SetLevelFailSound();
      // Sent even when there is no sound manager, since only the jingle depends on it.
      AnalyticsInitialization::LogLevelEvent(SceneController::LiveLevel(), "Failed");
      break;
    case ScreenName::TimesUp:
      if (effects) effects->SetTimesUpSound();
      break;
    case ScreenName::LevelComplete:
    case ScreenName::GameComplete:
      if (effects) effects->SetLevelCompleteSound();
      break;
    default:
      break;
  }
}

}  // namespace bw
