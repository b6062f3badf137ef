#pragma once
// The game playing itself (--autoplay, the launch setting autoplay=1, or
// autoplay=keys for keyboard play): in the gameplay scene it finds the
// current task of the level and the machine or worker the player controls,
// asks the skills (autoplay/autoplay_skill.h) which one takes it, and lets
// that skill work the controls each frame. It reads only what the player
// sees and acts only through AutoplayInput, as a player's fingers and keys.
//
// Headless, it plays the chosen level to its end, reports it in one JSON line
// (the game prints it on exit)
//   {"level":1,"result":"complete","time":24.5,"limit":40,"stars":3,"frames":1471,"tasks":1,"reported":1}
// and ends the run: exit 0 when the level is complete, 1 when it failed, ran
// out of time, has a task no skill takes, or was completed with a task that
// did not end by its own report ("task-skipped": the sequence moved past a
// task the player never did). In a window it plays on as a
// demo, level after level through the end screen's NEXT, until the player
// presses anything: then the controls are the player's. After the last
// level it goes home to the main menu and the demo ends there.
#include <memory>
#include <string>
#include <vector>

#include "autoplay/autoplay_skill.h"
#include "platform/core/engine.h"

namespace bw {

struct AutoplayResult {
  int level = 0;
  std::string result;  // "complete", "failed", "times-up", "no-skill", "task-skipped"
  float time = 0.0f;   // game seconds since the level's scene loaded
  float limit = 0.0f;
  int stars = 0;
  long long frames = 0;
  int tasks = 0;     // the level's task entries
  int reported = 0;  // those that ended by their own report
  std::string Json() const;
};

class AutoplayDriver : public Subsystem {
 public:
  explicit AutoplayDriver(Engine& engine);
  ~AutoplayDriver() override;
  // The running engine's, or null.
  static AutoplayDriver* Get();
  // The exit code the last headless autoplay asks for; -1 when none decided.
  static int ExitCode();
  // How the last level played ended (its level is 0 when none ended); kept
  // after the engine has gone.
  static const AutoplayResult& LastResult();

  bool playing() const { return on_ && !handedBack_; }
  // The player pressed something: the controls are theirs from now on.
  void HandBack();

  void EndFrame() override;
  void OnSceneUnloaded() override;

 private:
  void PlayLevel();
  void Finish(const char* result);
  void DemoTaps();
  void GiveUp(const std::string& why);
  void DropSkill();

  Engine& engine_;
  bool on_ = false;
  bool keyboard_ = false;
  bool handedBack_ = false;
  bool finished_ = false;
  AutoplayResult last_;
  std::vector<std::unique_ptr<AutoplaySkill>> skills_;
  AutoplaySkill* skill_ = nullptr;
  long long frames_ = 0;
  float withoutSkill_ = 0.0f;  // game seconds the current task found no skill
  float nextTap_ = 0.0f;       // real time of the next look for a demo tap
};

}  // namespace bw
