/*
 * Plays one main clip and up to eight overlapping one-shots through voices borrowed from the audio
 * system. The source keeps voice ids, not voices, so an id whose sound has ended is harmless to
 * pass on. Activation registers the source, after which ApplyFields carries field changes to its
 * voices; deactivation stops them and unregisters it. Without an audio system the playback calls
 * do nothing.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(AudioSource)
void AudioSource::Describe(TypeBuilder<AudioSource>& r) {
  r.field("clip", &AudioSource::clip);
  r.field("volume", &AudioSource::volume);
  r.field("mute", &AudioSource::mute);
  r.field("pitch", &AudioSource::pitch);
  r.field("loop", &AudioSource::loop);
  r.field("playOnCreate", &AudioSource::playOnCreate);
  r.op("Play", &AudioSource::Play);
  r.op("Stop", &AudioSource::Stop);
}

float AudioSource::Gain(float scale) const { return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * scale; }

void AudioSource::Play() {
  AudioSystem* audio = AudioSystem::Get();
  if (!audio) return;
  // The old voice is stopped before the check below, so Play on an inactive source or one without
  // a clip still silences the main sound.
  audio->Stop(main_);
  if (!clip || !enabledAndActive()) return;
  main_ = audio->Start(*clip, Gain(1.0f), pitch, loop);
  ApplyFields();
}

void AudioSource::Stop() {
  AudioSystem* audio = AudioSystem::Get();
  if (!audio) return;
  audio->Stop(main_);
  for (VoiceId& shot : shots_) audio->Stop(shot);
}

void AudioSource::PlayOnce(AudioClip* oneShot, float volumeScale) {
  AudioSystem* audio = AudioSystem::Get();
  if (!audio || !oneShot || !enabledAndActive()) return;
  // A free slot, or the oldest one when all are sounding.
  int slot = -1;
  for (int i = 0; i < kShots && slot < 0; ++i)
    if (!audio->Playing(shots_[i])) slot = i;
  if (slot < 0) {
    // With all eight slots sounding, nextShot_ picks the victim in rotation: 0, 1, up to 7, then 0
    // again.
    slot = nextShot_;
    nextShot_ = (nextShot_ + 1) % kShots;
  }
  audio->Stop(shots_[slot]);
  // Kept so that ApplyFields can recompute this shot's level later: volume 0.5 with a scale of 0.4
  // gives 0.2.
  shotScale_[slot] = volumeScale;
  shots_[slot] = audio->Start(*oneShot, Gain(volumeScale), pitch, false);
}

bool AudioSource::isPlaying() const {
  const AudioSystem* audio = AudioSystem::Get();
  if (!audio) return false;
  if (audio->Playing(main_)) return true;
  for (const VoiceId& shot : shots_)
    if (audio->Playing(shot)) return true;
  return false;
}

float AudioSource::time() const {
  const AudioSystem* audio = AudioSystem::Get();
  return audio ? audio->Time(main_) : 0.0f;
}

void AudioSource::ApplyFields() {
  // The applied volume and pitch start at -1, so ordinary field values count as changed on the
  // first call.
  if (volume == appliedVolume_ && mute == appliedMute_ && pitch == appliedPitch_ && loop == appliedLoop_) return;
  appliedVolume_ = volume;
  appliedMute_ = mute;
  appliedPitch_ = pitch;
  appliedLoop_ = loop;
  AudioSystem* audio = AudioSystem::Get();
  if (!audio) return;
  audio->Set(main_, Gain(1.0f), pitch, loop);
  for (int i = 0; i < kShots; ++i) audio->Set(shots_[i], Gain(shotScale_[i]), pitch, false);
}

void AudioSource::OnActivate() {
  if (AudioSystem* audio = AudioSystem::Get()) audio->AddSource(this);
  if (playOnCreate && clip) Play();
}

void AudioSource::OnDeactivate() {
  Stop();
  if (AudioSystem* audio = AudioSystem::Get()) audio->RemoveSource(this);
}

}  // namespace bw
