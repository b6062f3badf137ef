/*
 * Carries out the button actions by passing them on to the scene controller, screen manager, level
 * clock, ads and sound. Describe binds each action to the name it is called by. The static
 * functions hold the work that is also needed without a component, such as by the back key or as a
 * video's reward. Pausing works through the global time scale, so the ways out of a paused screen
 * have to set it back to 1.
 */
#include "flow/generic_ui_functions.h"

#include "flow/dialog_manager.h"
#include "flow/level_clock.h"
#include "flow/scene_controller.h"
#include "game/stored_keys.h"
#include "platform/core/app.h"
#include "platform/core/field_codec.h"
#include "platform/core/prefs.h"
#include "platform/core/time.h"
#include "services/ads_manager_wrapper.h"
#include "services/analytics_initialization.h"
#include "services/services_config.h"
#include "sound/sound_manager.h"

namespace bw {

BW_REGISTER_COMPONENT(GenericUIFunctions)

void GenericUIFunctions::Describe(TypeBuilder<GenericUIFunctions>& r) {
  r.op("MoreApps", &GenericUIFunctions::MoreApps);
  r.op("RateUs", &GenericUIFunctions::RateUs);
  r.op("Home", &GenericUIFunctions::Home);
  r.op("Restart", &GenericUIFunctions::Restart);
  r.op("Pause", &GenericUIFunctions::Pause);
  r.op("PauseButtonClick", &GenericUIFunctions::PauseButtonClick);
  r.op("InfoButtonClick", &GenericUIFunctions::InfoButtonClick);
  r.op("Resume", &GenericUIFunctions::Resume);
  r.op("ResumeButtonClick", &GenericUIFunctions::ResumeButtonClick);
  r.op("watchvideo", &GenericUIFunctions::watchvideo);
  r.op("GotoNextLevel", &GenericUIFunctions::GotoNextLevel);
  r.op("timeupclose", &GenericUIFunctions::timeupclose);
}

namespace {
// Does nothing in a scene without a screen manager.
void Open(ScreenName screen, float delay = 0.0f) {
  if (DialogManager* dialogs = DialogManager::instance) dialogs->ActivateScreen(screen, delay);
}
SceneController* Scenes() { return SceneController::instance; }
}  // namespace

void GenericUIFunctions::OnFirstFrame() {
  if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance) ads->ShowBanner(ads::BannerPlace::Top, ads::BannerShape::FullWidth);
}

void GenericUIFunctions::MoreApps() { App::OpenLink(ServicesConfig::Get().moreAppsLink); }

void GenericUIFunctions::RateUs() {
  App::OpenLink(ServicesConfig::Get().rateUsLink);
  // Stored as soon as the link is opened; whether the player really rated is not known here.
  Prefs::WriteInt(StoredKeys::RateUs, 1);
}

void GenericUIFunctions::GoHome() {
  // Home can be pressed on the pause screen, where the time scale is 0; without this the game
  // would stay stopped after leaving.
  Clocks::setTimeScale(1.0f);
  if (SceneController* scenes = Scenes()) scenes->GotoMainMenu();
}

void GenericUIFunctions::Home() { GoHome(); }

void GenericUIFunctions::Restart() {
  Clocks::setTimeScale(1.0f);
  if (SceneController* scenes = Scenes()) scenes->ReloadScene();
  // Logged even when there is no scene controller to reload the scene.
  AnalyticsInitialization::LogLevelEvent(SceneController::LiveLevel(), "Restarted");
}

void GenericUIFunctions::PauseGame() {
  if (SoundManager* sound = SoundManager::instance) {
    sound->MuteSounds(true);
    sound->MuteMusicSounds(true);
  }
  // The scale is set, not counted, so a single resume restores it however many times the game was
  // paused.
  Clocks::setTimeScale(0.0f);
}

void GenericUIFunctions::ResumeGame() {
  Clocks::setTimeScale(1.0f);
  if (SoundManager* sound = SoundManager::instance) {
    sound->MuteSounds(false);
    sound->MuteMusicSounds(false);
  }
}

void GenericUIFunctions::Pause() { PauseGame(); }
void GenericUIFunctions::Resume() { ResumeGame(); }

void GenericUIFunctions::PauseButtonClick() {
  Pause();
  // Opened with no delay, because screen delays run in game time and Pause has just stopped it.
  Open(ScreenName::Pause);
}

void GenericUIFunctions::InfoButtonClick() {
  Pause();
  Open(ScreenName::Objective);
}

void GenericUIFunctions::ResumeButtonClick() {
  Resume();
  Open(ScreenName::Gameplay);
}

void GenericUIFunctions::watchvideo() {
  // The reward only resumes play; the extra time is granted at once, seen or not.
  if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance) ads->ShowRewardedVideo(&GenericUIFunctions::ResumeGame);
  // Does not depend on the ads manager: without one no video is shown, but the clock is still
  // reset.
  if (LevelClock* clock = LevelClock::Live()) clock->ResetTime();
}

void GenericUIFunctions::GotoNextLevel() {
  SceneController* scenes = Scenes();
  // Without a scene controller nothing happens at all: no level change, no load and no event.
  if (!scenes) return;
  // Raised before the load is requested, so that the scene starts with the new level number
  // already set.
  scenes->currentLevel += 1;
  scenes->LoadScene(SceneController::SceneNumber() - 1);
  AnalyticsInitialization::LogLevelEvent(SceneController::LiveLevel(), "Started");
}

void GenericUIFunctions::timeupclose() { DeclineTimeUpOffer(); }

void GenericUIFunctions::DeclineTimeUpOffer() {
  if (LevelClock* clock = LevelClock::Live()) clock->GiveUp();
  // The clock gives up and the event is logged at once; only the failed screen waits half a
  // second.
  Open(ScreenName::LevelFail, 0.5f);
  AnalyticsInitialization::LogLevelEvent(SceneController::LiveLevel(), "Failed");
}

}  // namespace bw
