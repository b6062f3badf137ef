/*
 * Keeps the volumes of registered sound and music sources in step with two stored preferences.
 * Registering a source records its own volume as its maximum; SetAudio and SetMusic then write
 * stored volume times maximum to the live sources of their list. The slider handlers and the
 * on/off switches store a new value first and then run that same step. Muting uses the sources'
 * mute flags and leaves volumes alone. The lists hold their sources weakly, so a record can
 * outlive its source and yield null.
 */
#include "sound/sound_manager.h"

#include <algorithm>

#include "game/scene_singleton.h"
#include "game/stored_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/field_codec.h"
#include "platform/core/prefs.h"
#include "platform/core/time.h"
#include "platform/ui/slider.h"
#include "sound/audio_fade.h"
#include "sound/game_play_sound_manager.h"

namespace bw {

BW_REGISTER_COMPONENT(SoundManager)

SoundManager* SoundManager::instance = nullptr;

void SoundManager::Describe(TypeBuilder<SoundManager>& r) {
  r.field("SoundsSlider", &SoundManager::SoundsSlider);
  r.field("MusicSlider", &SoundManager::MusicSlider);
  r.field("ButtonClickAudioSource", &SoundManager::ButtonClickAudioSource);
  r.op("SetAudio", &SoundManager::SetAudio);
  r.op("SetMusic", &SoundManager::SetMusic);
  r.op("OnSoundValueChanged", &SoundManager::OnSoundValueChanged);
  r.op("OnMusicValueChanged", &SoundManager::OnMusicValueChanged);
  r.op("TurnOnSounds", &SoundManager::TurnOnSounds);
  r.op("TurnOffSounds", &SoundManager::TurnOffSounds);
  r.op("TurnOnMusic", &SoundManager::TurnOnMusic);
  r.op("TurnOffMusic", &SoundManager::TurnOffMusic);
  r.op("MuteSounds", &SoundManager::MuteSounds);
  r.op("MuteMusicSounds", &SoundManager::MuteMusicSounds);
  r.op("PlayButtonClickSound", &SoundManager::PlayButtonClickSound);
  r.op("FadeInMusic", &SoundManager::FadeInMusic);
  r.op("FadeOutMusic", &SoundManager::FadeOutMusic);
}

float SoundManager::SoundVolume() { return Prefs::ReadFraction(StoredKeys::SoundVolume); }
float SoundManager::MusicVolume() { return Prefs::ReadFraction(StoredKeys::MusicVolume); }

// ---- lifecycle -------------------------------------------------------------------------------------

void SoundManager::OnCreate() {
  gamePlaySoundManager = FindComponent<GamePlaySoundManager>();
  // A manager created while another lives is neither the singleton nor removed;
  // the machines' kit sounds (engines, tracks) read the volume through the singleton.
  if (!TakeSingleton(instance, this)) return;
  // The audio system receives a pointer into this object, so OnDestroyed has to take it back
  // before the memory goes.
  if (AudioSystem* audio = AudioSystem::Get()) audio->SetSoundVolumeSource(&kitSoundVolume_);
}

void SoundManager::OnDestroyed() {
  // A manager that never became the singleton stops here and leaves the live one's volume source
  // in place.
  if (!ReleaseSingleton(instance, this)) return;
  AudioSystem* audio = AudioSystem::Get();
  // Withdrawn only while it is still this manager's own; a source set by someone else in the
  // meantime stays.
  if (audio && audio->soundVolumeSource() == &kitSoundVolume_) audio->SetSoundVolumeSource(nullptr);
}

void SoundManager::OnFirstFrame() {
  // Full volume is the default on a first run. It has to be stored before SetAudio and SetMusic,
  // because an absent key reads as 0 and would silence both lists.
  if (!Prefs::HasKey(StoredKeys::SoundVolume)) Prefs::WriteFloat(StoredKeys::SoundVolume, 1.0f);
  if (!Prefs::HasKey(StoredKeys::MusicVolume)) Prefs::WriteFloat(StoredKeys::MusicVolume, 1.0f);
  SetAudio();
  SetMusic();
  if (SoundsSlider) SetSliderValue(SoundsSlider, SoundVolume());
  if (MusicSlider) SetSliderValue(MusicSlider, MusicVolume());
  // Reaches only the music registered by now. A source added later gets its volume from SetMusic
  // and is not started by this call.
  FadeInMusic();
}

// ---- registration and volumes ---------------------------------------------------------------------

void SoundManager::Register(std::vector<SoundConfig>& list, AudioSource* source) {
  if (!source || Contains(list, source)) return;  // the first record keeps its maximum
  SoundConfig config;
  config.m_AudioSource.reset(source);
  // Must be read before SetAudio or SetMusic overwrites it. A source registered at 0.5 with a
  // stored volume of 0.4 then plays at 0.2, and 0.5 remains its maximum.
  config.maxVolume = source->volume;
  list.push_back(config);
}

bool SoundManager::Contains(const std::vector<SoundConfig>& list, const AudioSource* source) {
  for (const SoundConfig& c : list)
    if (c.m_AudioSource.get() == source) return true;
  return false;
}

void SoundManager::AddNewAudioSource(AudioSource* m_source) {
  Register(_AudioSources, m_source);
  SetAudio();
}

void SoundManager::AddNewMusicAudioSource(AudioSource* m_source) {
  Register(_MusicAudioSources, m_source);
  SetMusic();
}

bool SoundManager::VerifySoundSourceExists(const AudioSource* m_source) const {
  // The null test matters: the record of a destroyed source yields null too, and would match a
  // null argument.
  return m_source && Contains(_AudioSources, m_source);
}

bool SoundManager::VerifyMusicSourceExists(const AudioSource* m_source) const {
  return m_source && Contains(_MusicAudioSources, m_source);
}

// Works from the recorded maximum and not from the current volume, so repeated calls do not
// compound: a maximum of 0.8 at stored volume 0.5 gives 0.4 each time.
void SoundManager::Apply(const std::vector<SoundConfig>& list, float volume) {
  for (const SoundConfig& c : list)
    if (AudioSource* s = c.m_AudioSource.get()) s->volume = volume * c.maxVolume;
}

void SoundManager::SetAudio() { Apply(_AudioSources, SoundVolume()); }
void SoundManager::SetMusic() { Apply(_MusicAudioSources, MusicVolume()); }

// ---- sliders ------------------------------------------------------------------------------------------

void SoundManager::SetSliderValue(SceneObject* sliderObject, float value) {
  if (Slider* slider = sliderObject ? sliderObject->FindComponent<Slider>() : nullptr) slider->SetValue(value);
}

float SoundManager::SliderValue(SceneObject* sliderObject, float fallback) {
  Slider* slider = sliderObject ? sliderObject->FindComponent<Slider>() : nullptr;
  // The fallback covers an object that carries no Slider; the handlers pass the stored value, so
  // writing it back changes nothing. A slider reading 1.3 is stored as 1.
  return slider ? std::clamp(slider->value, 0.0f, 1.0f) : fallback;
}

void SoundManager::OnSoundValueChanged() {
  // Without a slider there is nothing to store; the stored value stays.
  if (!SoundsSlider) return;
  Prefs::WriteFloat(StoredKeys::SoundVolume, SliderValue(SoundsSlider, SoundVolume()));
  SetAudio();
}

void SoundManager::OnMusicValueChanged() {
  if (!MusicSlider) return;
  Prefs::WriteFloat(StoredKeys::MusicVolume, SliderValue(MusicSlider, MusicVolume()));
  SetMusic();
}

// Works by way of the slider, as the other three switches do: the handler stores what the slider
// reads. With no slider object assigned, the call changes nothing.
void SoundManager::TurnOnSounds() {
  SetSliderValue(SoundsSlider, 1.0f);
  OnSoundValueChanged();
}
void SoundManager::TurnOffSounds() {
  SetSliderValue(SoundsSlider, 0.0f);
  OnSoundValueChanged();
}
void SoundManager::TurnOnMusic() {
  SetSliderValue(MusicSlider, 1.0f);
  OnMusicValueChanged();
}
void SoundManager::TurnOffMusic() {
  SetSliderValue(MusicSlider, 0.0f);
  OnMusicValueChanged();
}

// ---- muting and playing ---------------------------------------------------------------------------------

void SoundManager::MuteAll(const std::vector<SoundConfig>& list, bool mute) {
  // Sets the same flag on the whole list, so it also replaces whatever an earlier Solo left there.
  for (const SoundConfig& c : list)
    if (AudioSource* s = c.m_AudioSource.get()) s->mute = mute;
}

// With `mute` false the given source is audible and the others are muted; with true it is the
// other way round. A source that is not on the list matches no record, so false then mutes the
// whole list.
void SoundManager::Solo(const std::vector<SoundConfig>& list, const AudioSource* source, bool mute) {
  for (const SoundConfig& c : list)
    if (AudioSource* s = c.m_AudioSource.get()) s->mute = (s == source) ? mute : !mute;
}

void SoundManager::MuteSounds(bool shouldMute) { MuteAll(_AudioSources, shouldMute); }
void SoundManager::MuteMusicSounds(bool shouldMute) { MuteAll(_MusicAudioSources, shouldMute); }
void SoundManager::MuteSound(const AudioSource* _source, bool shouldMute) { Solo(_AudioSources, _source, shouldMute); }
void SoundManager::MuteMusic(const AudioSource* _source, bool shouldMute) {
  Solo(_MusicAudioSources, _source, shouldMute);
}

void SoundManager::PlaySound(AudioSource* _source, bool shouldPlay) {
  if (!_source) return;
  if (!shouldPlay) {
    _source->Stop();
    return;
  }
  if (_source->isPlaying()) return;  // a loop is not restarted
  _source->Play();
}

void SoundManager::playOneShot(AudioSource* _audioSource, AudioClip* _clip) {
  if (_audioSource && _clip) _audioSource->PlayOnce(_clip);
}

void SoundManager::PlayButtonClickSound() {
  // Unlike PlaySound, this does not check whether the source is already playing, so every click
  // calls Play.
  if (ButtonClickAudioSource) ButtonClickAudioSource->Play();
}

void SoundManager::SetObjectActive(SceneObject* m_object, bool shouldSetActive) {
  if (m_object) m_object->SetActive(shouldSetActive);
}

// ---- music fades ------------------------------------------------------------------------------------------

void SoundManager::SetMaxMusicVolume(AudioSource* m_audioSrc) {
  for (const SoundConfig& c : _MusicAudioSources) {
    // A source that is not registered as music keeps its current volume.
    if (c.m_AudioSource.get() == m_audioSrc && m_audioSrc) {
      m_audioSrc->volume = c.maxVolume * MusicVolume();
      return;
    }
  }
}

float SoundManager::GetMaxMusicVolume(const AudioSource* m_audioSrc) const {
  for (const SoundConfig& c : _MusicAudioSources)
    if (m_audioSrc && c.m_AudioSource.get() == m_audioSrc) return c.maxVolume * MusicVolume();
  // An unregistered or null source is treated as having a maximum of 1, which leaves the bare
  // stored volume.
  return MusicVolume();
}

// Each source gets its own routine, so all of them fade side by side. At 5 volume units per second
// a change of 1 takes about 0.2 s, and a change of 0.5 about 0.1 s.
void SoundManager::FadeInMusic() {
  for (const SoundConfig& c : _MusicAudioSources)
    if (AudioSource* s = c.m_AudioSource.get()) StartRoutine(AudioFade::FadeIn(s, kFadeRate));
}

void SoundManager::FadeOutMusic() {
  for (const SoundConfig& c : _MusicAudioSources)
    if (AudioSource* s = c.m_AudioSource.get()) StartRoutine(AudioFade::FadeOut(s, kFadeRate));
}

// ---- repeats ------------------------------------------------------------------------------------------------

Routine SoundManager::AddDelayToSound(AudioSource* src, bool shouldPlay, AudioClip* _clip) {
  // Held weakly because the source can be destroyed during a wait; the loop then keeps ticking
  // without playing.
  WeakRef<AudioSource> source(src);
  // `shouldPlay` is this routine's own copy and does not change while it runs. False ends it at
  // once without a sound; true repeats until the routine itself is stopped.
  while (shouldPlay) {
    if (AudioSource* s = source.get(); s && _clip) s->PlayOnce(_clip);
    co_await WaitSeconds(1.0);
  }
}

}  // namespace bw
