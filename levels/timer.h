#pragma once
// The level timer. It shows the remaining time on its first child's text as
// mm:ss, opens the time-up offer 1 s after the time has run out, keeps the
// level's best time (only a completed run sets one) and fills the end
// screens' texts: this run's time and the best.
// The limit counts in game time from the moment the gameplay scene loaded,
// so it stands still while paused.
#include <string>
#include <vector>

#include "flow/level_clock.h"
#include "platform/core/registry.h"

namespace bw {

class Text;

class Timer;

// Reads as a Timer pointer: the clock of the live gameplay scene, or null.
// It keeps nothing itself; it reads LevelClock's one handle.
struct LiveTimer {
  operator Timer*() const;  // NOLINT: implicit on purpose, like a pointer
  Timer* operator->() const;
};

class Timer final : public LevelClock {
  BW_COMPONENT(Timer)
 public:
  static constexpr float kTimesUpOfferDelay = 1.0f;  // game seconds
  // A level's time limit lies above 0 and at most an hour of game time; one
  // outside that is refused with an error line.
  static constexpr float kLongestLimit = 3600.0f;
  static constexpr float kFallbackLimit = 100.0f;

  // The level timer of the live gameplay scene.
  static constexpr LiveTimer instance{};

  // Places on the end screens that show the recorded (best) time, and those
  // that show this run's time (each a text on the object or below it).
  std::vector<SceneObject*> LevelCompletelevelTime;
  std::vector<SceneObject*> runTimePlaces;
  // Seconds of game time since the scene loaded at which the time runs out.
  float LevelTime = kFallbackLimit;
  bool TimesUp = false;

  // "mm:ss": minutes with at least two digits, seconds with two. A negative
  // time shows as 00:00.
  static std::string FormatTime(int seconds);

  void SetTime(Text* timeText, int _time);
  // The level is completed: keeps the lower of the stored and the elapsed
  // whole seconds (0 stored means none), then fills the end-screen texts.
  void SetLevelCompleteTime();
  // The best time; a level never completed shows kNoRecordText.
  void ShowLevelCompleteTime();
  // This run's time (the elapsed whole seconds; the whole limit once the
  // time is up) and the best, for the screen that ends the run; stores nothing.
  void ShowEndTimes();
  void ShowLevelCompleteTime(Text* m_text);
  // The watch-video extension: 120 s from now, and time-up can fire again.
  void ResetTime() override;
  // Giving up at the time-up offer fails the level.
  void GiveUp() override;

  static constexpr const char* kNoRecordText = "--:--";

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnActivate() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  // One pass: the time text, and time-up when the time has run out.
  void Pass();
  int RecordedTime() const;
  void FireTimesUp();
  void ShowRunTime(int elapsed);
  // Time-up is set, yet the gameplay screen comes back after the offer's
  // delay: a screen opened over the offer (a pause clicked as it opened)
  // and was left back to play. The offer is asked for again.
  void ReopenMissingOffer();
  int RunSeconds() const;

  int _timeMinutes = 0;
  int _timeSeconds = 0;
  Text* timeText_ = nullptr;
  int shownTime_ = -1;  // what the time text shows, to rewrite it only when it changes
  bool limitTaken_ = false;
  float offerDueAt_ = 0.0f;  // game seconds since load by which the offer covers the HUD
};

}  // namespace bw
