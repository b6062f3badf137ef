#include "levels/timer.h"

#include <cmath>
#include <cstdio>

#include "flow/dialog_manager.h"
#include "game/game_constants.h"
#include "game/scene_singleton.h"
#include "game/stored_keys.h"
#include "levels/levels_controller.h"
#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/time.h"
#include "platform/ui/text.h"

namespace bw {

BW_REGISTER_COMPONENT(Timer)

// Timer is the only clock there is (it is final), so the handle holds one.
LiveTimer::operator Timer*() const { return static_cast<Timer*>(LevelClock::Live()); }
Timer* LiveTimer::operator->() const { return *this; }

void Timer::Describe(TypeBuilder<Timer>& r) {
  r.base<LevelClock>();
  r.field("LevelCompletelevelTime", &Timer::LevelCompletelevelTime);
  r.field("runTimePlaces", &Timer::runTimePlaces);
  r.field("_timeMinutes", &Timer::_timeMinutes);
  r.field("_timeSeconds", &Timer::_timeSeconds);
  r.field("LevelTime", &Timer::LevelTime);
  r.field("TimesUp", &Timer::TimesUp);
  r.op("SetLevelCompleteTime", &Timer::SetLevelCompleteTime);
  r.op("ShowLevelCompleteTime", static_cast<void (Timer::*)()>(&Timer::ShowLevelCompleteTime));
  r.op("ResetTime", &Timer::ResetTime);
}

namespace {
bool UsableLimit(float seconds) { return std::isfinite(seconds) && seconds > 0.0f && seconds <= Timer::kLongestLimit; }
std::string LimitText(float seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(seconds));
  return text;
}
int ElapsedWholeSeconds() { return static_cast<int>(Clocks::sinceSceneLoad()); }
// The countdown reads the clock as of the start of this frame, so the first
// frame of the scene shows the whole limit (90 s reads 01:30, not 01:29).
float CountdownClock() {
  const float t = Clocks::sinceSceneLoad() - Clocks::frameTime();
  return t < 0.0f ? 0.0f : t;
}
}  // namespace

std::string Timer::FormatTime(int seconds) {
  // A time that ran past zero never shows as negative.
  const int s = seconds < 0 ? 0 : seconds;
  const int minutes = s / 60;
  const int secs = s - 60 * minutes;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes, secs);
  return text;
}

void Timer::OnCreate() {
  TakeLive();
}

void Timer::OnDestroyed() {
  ReleaseLive();
}

void Timer::OnFirstFrame() {
  if (sceneObject()->childCount() > 0) timeText_ = sceneObject()->child(0)->FindComponent<Text>();
  const LevelsController* levels = LevelsController::Live();
  const int level = LevelsController::PlayingLevel();
  float limit = 0.0f;
  limitTaken_ = true;
  if (!UsableLimit(LevelTime)) {
    Log::Error("the level timer's own LevelTime of " + LimitText(LevelTime) + " s is out of range (above 0, at most " +
               LimitText(kLongestLimit) + " s); it keeps " + LimitText(kFallbackLimit) + " s");
    LevelTime = kFallbackLimit;
  }
  if (!levels || !levels->LimitOf(level, limit)) {
    Log::Error("level " + std::to_string(level) + " has no time limit (levelTime); the timer keeps " +
               LimitText(LevelTime) + " s");
  } else if (!UsableLimit(limit)) {
    // 0 or less would end the level at once; more than an hour is a slip
    // (and past the range a whole-second count can hold).
    Log::Error("level " + std::to_string(level) + "'s time limit (levelTime) of " + LimitText(limit) +
               " s is out of range (above 0, at most " + LimitText(kLongestLimit) + " s); the timer keeps " +
               LimitText(LevelTime) + " s");
  } else {
    LevelTime = limit;
  }
}

// Shown again (the gameplay screen after a pause or the time-up offer): the
// text is brought up to date before the screen is drawn.
void Timer::OnActivate() {
  if (!limitTaken_) return;
  Pass();
  if (TimesUp && !LevelsController::LiveLevelIsOver()) ReopenMissingOffer();
}

void Timer::OnFrame() { Pass(); }

void Timer::Pass() {
  const int remaining = static_cast<int>(LevelTime - CountdownClock());
  if (remaining != shownTime_) {
    shownTime_ = remaining;
    SetTime(timeText_, remaining);
  }
  // A completed or failed level cannot run out of time any more.
  if (LevelsController::LiveLevelIsOver()) return;
  if (remaining <= 0 && !TimesUp) FireTimesUp();
}

void Timer::FireTimesUp() {
  TimesUp = true;
  ShowEndTimes();
  offerDueAt_ = Clocks::sinceSceneLoad() + kTimesUpOfferDelay;
  if (DialogManager* dialogs = DialogManager::instance)
    dialogs->ActivateScreen(ScreenName::TimesUpRewardedVideo, kTimesUpOfferDelay);
}

void Timer::ReopenMissingOffer() {
  // Before its delay has run out, the first asking is still on its way.
  if (Clocks::sinceSceneLoad() + 1e-4f < offerDueAt_) return;
  if (DialogManager* dialogs = DialogManager::instance) dialogs->ActivateScreen(ScreenName::TimesUpRewardedVideo, 0.0f);
}

void Timer::SetTime(Text* timeText, int _time) {
  const int s = _time < 0 ? 0 : _time;
  _timeMinutes = s / 60;
  _timeSeconds = s - 60 * _timeMinutes;
  if (timeText) timeText->text = FormatTime(s);
}

int Timer::RecordedTime() const {
  return Prefs::ReadInt(StoredKeys::LevelTimeValue(LevelsController::PlayingLevel()));
}

namespace {
Text* TextAtOrBelow(SceneObject* place) { return place ? place->FindInChildren<Text>(true) : nullptr; }
}  // namespace

void Timer::SetLevelCompleteTime() {
  const int elapsed = ElapsedWholeSeconds();
  const int stored = RecordedTime();
  const int best = stored > elapsed || stored == 0 ? elapsed : stored;
  if (best != stored) Prefs::WriteInt(StoredKeys::LevelTimeValue(LevelsController::PlayingLevel()), best);
  ShowRunTime(elapsed);
  // Written from here, not read back: a run of 0 s stores 0, which reads as none.
  for (SceneObject* place : LevelCompletelevelTime)
    if (Text* text = TextAtOrBelow(place)) SetTime(text, best);
}

void Timer::ShowLevelCompleteTime() {
  for (SceneObject* place : LevelCompletelevelTime)
    if (Text* text = TextAtOrBelow(place)) ShowLevelCompleteTime(text);
}

void Timer::ShowLevelCompleteTime(Text* m_text) {
  const int recorded = RecordedTime();
  if (recorded > 0) SetTime(m_text, recorded);
  else if (m_text) m_text->text = kNoRecordText;
}

// Once the time is up, the run lasted the whole limit, however long the
// offer then stayed open.
int Timer::RunSeconds() const { return TimesUp ? static_cast<int>(LevelTime) : ElapsedWholeSeconds(); }

void Timer::ShowEndTimes() {
  ShowRunTime(RunSeconds());
  ShowLevelCompleteTime();
}

void Timer::ShowRunTime(int elapsed) {
  for (SceneObject* place : runTimePlaces)
    if (Text* text = TextAtOrBelow(place)) SetTime(text, elapsed);
}

void Timer::ResetTime() {
  TimesUp = false;
  // From the next frame on, the countdown reads the full reward.
  LevelTime = Clocks::sinceSceneLoad() + GameConstants::timeReward;
}

void Timer::GiveUp() {
  if (LevelsController* levels = LevelsController::Live()) levels->LevelFail();
}

}  // namespace bw
