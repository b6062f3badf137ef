/*
 * Turns game events into calls on audio sources, mostly through the sound manager found on the
 * same object. Level-end sounds share one helper that plays a clip and then silences the other
 * registered sources. Held sounds are started and stopped by a flag, and the manager leaves a
 * source that is already playing alone. Spray and hammer share one source and set its clip, while
 * the hammer's repeats run in a routine whose handle is kept for the next call to stop.
 */
#include "sound/game_play_sound_manager.h"

#include "platform/audio/audio_source.h"
#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "sound/sound_manager.h"

namespace bw {

BW_REGISTER_COMPONENT(GamePlaySoundManager)

void GamePlaySoundManager::Describe(TypeBuilder<GamePlaySoundManager>& r) {
  r.field("AchievementSound", &GamePlaySoundManager::AchievementSound);
  r.field("LevelCompleteClips", &GamePlaySoundManager::LevelCompleteClips);
  r.field("LevelFailClip", &GamePlaySoundManager::LevelFailClip);
  r.field("TimesUpClip", &GamePlaySoundManager::TimesUpClip);
  r.field("HammerClip", &GamePlaySoundManager::HammerClip);
  r.field("SprayClip", &GamePlaySoundManager::SprayClip);
  r.field("HydraullicPressureClip", &GamePlaySoundManager::HydraullicPressureClip);
  r.field("LevelProgressionAudioSource", &GamePlaySoundManager::LevelProgressionAudioSource);
  r.field("IndicatorAudioSource", &GamePlaySoundManager::IndicatorAudioSource);
  r.field("ToolsAudioSource", &GamePlaySoundManager::ToolsAudioSource);
  r.field("CraneOperatingAudioSource", &GamePlaySoundManager::CraneOperatingAudioSource);
  r.field("TreeCuttingAudioSource", &GamePlaySoundManager::TreeCuttingAudioSource);
  r.field("TankEngineAudioSource", &GamePlaySoundManager::TankEngineAudioSource);
  r.field("isPressureBrake", &GamePlaySoundManager::isPressureBrake);
  r.op("SetLevelCompleteSound", &GamePlaySoundManager::SetLevelCompleteSound);
  r.op("SetTimesUpSound", &GamePlaySoundManager::SetTimesUpSound);
  r.op("SetLevelFailSound", &GamePlaySoundManager::SetLevelFailSound);
  r.op("SetAchievementSound", &GamePlaySoundManager::SetAchievementSound);
  r.op("PlayCraneOperateSound", &GamePlaySoundManager::PlayCraneOperateSound);
  r.op("PlayTreeCuttingSound", &GamePlaySoundManager::PlayTreeCuttingSound);
  r.op("PlayIndicatorSound", &GamePlaySoundManager::PlayIndicatorSound);
  r.op("PlaySpraySound", &GamePlaySoundManager::PlaySpraySound);
  r.op("PlayHammerSound", &GamePlaySoundManager::PlayHammerSound);
  // The cast picks the one-argument overload; the bare name would be ambiguous.
  r.op("PlayTankEngineSound", static_cast<void (GamePlaySoundManager::*)(bool)>(&GamePlaySoundManager::PlayTankEngineSound));
  r.op("SetHandBrakeSound", &GamePlaySoundManager::SetHandBrakeSound);
}

// Looked up once; while it is null, the steps that go through the manager are skipped.
void GamePlaySoundManager::OnCreate() { m_soundManager = FindComponent<SoundManager>(); }

// A null clip skips only the playing, not the muting. Passing false to MuteSound unmutes the
// progression source and mutes the other registered sound effects, because the others get the
// opposite flag. These mutes outlast the jingle: no code here lifts them when it ends.
void GamePlaySoundManager::PlayJingle(AudioClip* clip) {
  if (LevelProgressionAudioSource && clip) LevelProgressionAudioSource->PlayOnce(clip);
  if (!m_soundManager) return;
  m_soundManager->MuteMusicSounds(true);
  m_soundManager->MuteSound(LevelProgressionAudioSource, false);
}

void GamePlaySoundManager::SetLevelCompleteSound() {
  // No clips: nothing to play, but the level end still quiets the rest.
  AudioClip* clip = nullptr;
  if (!LevelCompleteClips.empty())
    clip = LevelCompleteClips[static_cast<size_t>(Random::Range(0, static_cast<int>(LevelCompleteClips.size())))];
  PlayJingle(clip);
}

void GamePlaySoundManager::SetTimesUpSound() { PlayJingle(TimesUpClip); }

void GamePlaySoundManager::SetLevelFailSound() {
  Log::Debug("More no: " + (LevelFailClip ? LevelFailClip->name() : std::string("none")));
  PlayJingle(LevelFailClip);
}

// Unlike the level-end sounds, this one mutes nothing and plays over whatever is sounding.
void GamePlaySoundManager::SetAchievementSound() {
  if (LevelProgressionAudioSource && AchievementSound) LevelProgressionAudioSource->PlayOnce(AchievementSound);
}

void GamePlaySoundManager::PlayCraneOperateSound(bool shouldPlay) {
  if (m_soundManager) m_soundManager->PlaySound(CraneOperatingAudioSource, shouldPlay);
}

void GamePlaySoundManager::PlayTreeCuttingSound(bool shouldPlay) {
  if (m_soundManager) m_soundManager->PlaySound(TreeCuttingAudioSource, shouldPlay);
}

void GamePlaySoundManager::PlayIndicatorSound(bool shouldPlay) {
  if (m_soundManager) m_soundManager->PlaySound(IndicatorAudioSource, shouldPlay);
}

void GamePlaySoundManager::PlaySpraySound(bool shouldPlay) {
  if (ToolsAudioSource) ToolsAudioSource->clip = SprayClip;
  if (m_soundManager) m_soundManager->PlaySound(ToolsAudioSource, shouldPlay);
}

void GamePlaySoundManager::PlayHammerSound(bool shouldPlay) {
  if (ToolsAudioSource) ToolsAudioSource->clip = HammerClip;
  // The earlier repeat is stopped before a new one starts, so two hammer loops do not overlap.
  // With shouldPlay false the new routine ends at its first loop check, which makes the same call
  // serve as the stop.
  if (soundDelayRoutine) StopRoutine(soundDelayRoutine);
  soundDelayRoutine = {};
  if (m_soundManager) soundDelayRoutine = StartRoutine(m_soundManager->AddDelayToSound(ToolsAudioSource, shouldPlay, HammerClip));
}

void GamePlaySoundManager::PlayTankEngineSound(bool shouldPlay, float pitch) {
  // The pitch is written before the start and also while the motor is already running, so repeated
  // calls can follow the engine speed without restarting the sound. A stop call leaves the pitch
  // as it was.
  if (shouldPlay && TankEngineAudioSource) TankEngineAudioSource->pitch = pitch;
  if (m_soundManager) m_soundManager->PlaySound(TankEngineAudioSource, shouldPlay);
}

void GamePlaySoundManager::PlayTankEngineSound(bool shouldPlay) {
  if (m_soundManager) m_soundManager->PlaySound(TankEngineAudioSource, shouldPlay);
}

void GamePlaySoundManager::SetHandBrakeSound() {}

}  // namespace bw
