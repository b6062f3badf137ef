#pragma once
// The sound manager of a scene: two lists of registered sources (sound
// effects and music), each played at the stored volume times the volume it
// had when registered. Mutes whole lists, plays single sources, repeats a
// clip once a second, and fades music.
#include <vector>

#include "platform/audio/sound_volume_source.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace bw {

class AudioSource;
class AudioClip;
class GamePlaySoundManager;

struct SoundConfig {
  WeakRef<AudioSource> m_AudioSource;
  float maxVolume = 1.0f;  // the source's volume when it was registered
};

class SoundManager : public Component {
  BW_COMPONENT(SoundManager)
 public:
  static constexpr float kFadeRate = 5.0f;  // volume units per second

  // The scene's manager; null once its object is destroyed.
  static SoundManager* instance;

  std::vector<SoundConfig> _AudioSources;
  std::vector<SoundConfig> _MusicAudioSources;
  SceneObject* SoundsSlider = nullptr;
  SceneObject* MusicSlider = nullptr;
  AudioSource* ButtonClickAudioSource = nullptr;
  GamePlaySoundManager* gamePlaySoundManager = nullptr;

  // The stored volumes, read afresh each time (0 while absent).
  static float SoundVolume();
  static float MusicVolume();

  void AddNewAudioSource(AudioSource* m_source);
  void AddNewMusicAudioSource(AudioSource* m_source);
  bool VerifySoundSourceExists(const AudioSource* m_source) const;
  bool VerifyMusicSourceExists(const AudioSource* m_source) const;
  void SetAudio();
  void SetMusic();
  void OnSoundValueChanged();
  void OnMusicValueChanged();
  void TurnOnSounds();
  void TurnOffSounds();
  void TurnOnMusic();
  void TurnOffMusic();
  void MuteSounds(bool shouldMute);
  void MuteMusicSounds(bool shouldMute);
  void MuteSound(const AudioSource* _source, bool shouldMute);
  void MuteMusic(const AudioSource* _source, bool shouldMute);
  void PlaySound(AudioSource* _source, bool shouldPlay);
  void playOneShot(AudioSource* _audioSource, AudioClip* _clip);
  void PlayButtonClickSound();
  void SetObjectActive(SceneObject* m_object, bool shouldSetActive);
  void SetMaxMusicVolume(AudioSource* m_audioSrc);
  float GetMaxMusicVolume(const AudioSource* m_audioSrc) const;
  void FadeInMusic();
  void FadeOutMusic();
  // Plays `_clip` once on `src` now and every second of game time while
  // `shouldPlay`; the caller starts it and stops it.
  Routine AddDelayToSound(AudioSource* src, bool shouldPlay, AudioClip* _clip);

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  static void Register(std::vector<SoundConfig>& list, AudioSource* source);
  static bool Contains(const std::vector<SoundConfig>& list, const AudioSource* source);
  static void Apply(const std::vector<SoundConfig>& list, float volume);
  static void MuteAll(const std::vector<SoundConfig>& list, bool mute);
  static void Solo(const std::vector<SoundConfig>& list, const AudioSource* source, bool mute);
  static void SetSliderValue(SceneObject* sliderObject, float value);
  static float SliderValue(SceneObject* sliderObject, float fallback);

  // The kits' engine and track sounds play at the stored sound volume too;
  // the live manager offers it to the audio subsystem.
  struct KitSoundVolume final : SoundVolumeSource {
    float soundVolume() const override { return SoundManager::SoundVolume(); }
  };
  KitSoundVolume kitSoundVolume_;
};

}  // namespace bw
