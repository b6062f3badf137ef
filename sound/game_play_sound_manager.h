#pragma once
// The game's own sound effects, beside the sound manager on its object:
// level-end jingles, achievement, indicator, tools (hammer, spray), crane
// motor, tree cutter and tank motor.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class AudioSource;
class AudioClip;
class SoundManager;

class GamePlaySoundManager : public Component {
  BW_COMPONENT(GamePlaySoundManager)
 public:
  AudioClip* AchievementSound = nullptr;
  std::vector<AudioClip*> LevelCompleteClips;
  AudioClip* LevelFailClip = nullptr;
  AudioClip* TimesUpClip = nullptr;
  AudioClip* HammerClip = nullptr;
  AudioClip* SprayClip = nullptr;
  AudioClip* HydraullicPressureClip = nullptr;
  AudioSource* LevelProgressionAudioSource = nullptr;
  AudioSource* IndicatorAudioSource = nullptr;
  AudioSource* ToolsAudioSource = nullptr;
  AudioSource* CraneOperatingAudioSource = nullptr;
  AudioSource* TreeCuttingAudioSource = nullptr;
  AudioSource* TankEngineAudioSource = nullptr;
  bool isPressureBrake = false;

  void SetLevelCompleteSound();
  void SetTimesUpSound();
  void SetLevelFailSound();
  void SetAchievementSound();
  void PlayCraneOperateSound(bool shouldPlay);
  void PlayTreeCuttingSound(bool shouldPlay);
  void PlayIndicatorSound(bool shouldPlay);
  void PlaySpraySound(bool shouldPlay);
  void PlayHammerSound(bool shouldPlay);
  void PlayTankEngineSound(bool shouldPlay, float pitch);
  // From content (a binding carries one argument): at the source's pitch.
  void PlayTankEngineSound(bool shouldPlay);
  void SetHandBrakeSound();

  void OnCreate() override;

 private:
  // A jingle over everything: music muted, the progression source alone audible.
  void PlayJingle(AudioClip* clip);
  SoundManager* m_soundManager = nullptr;
  RoutineHandle soundDelayRoutine;
};

}  // namespace bw
