#pragma once
// A sound source: plays its clip (from the start) and one-shot clips over
// it. Fields may be changed by code at any time; volume, mute and pitch
// reach the playing sounds within the frame. Muting and volume change the
// level only: a muted source still plays and still reports it.
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/core/registry.h"

namespace bw {

class AudioSource : public Component {
  BW_COMPONENT(AudioSource)
 public:
  AudioClip* clip = nullptr;
  float volume = 1.0f;  // 0 .. 1
  bool mute = false;
  float pitch = 1.0f;
  bool loop = false;
  bool playOnCreate = true;  // plays each time it is enabled

  void Play();  // the clip, from its start
  void Stop();  // the clip and the one-shots
  void PlayOnce(AudioClip* oneShot, float volumeScale = 1.0f);
  bool isPlaying() const;
  float time() const;  // seconds into the clip

  void OnActivate() override;
  void OnDeactivate() override;

  // Pushes changed fields to the playing voices (the audio system calls it).
  void ApplyFields();

 private:
  static constexpr int kShots = 8;
  float Gain(float scale) const;
  VoiceId main_;
  VoiceId shots_[kShots];
  float shotScale_[kShots] = {};
  int nextShot_ = 0;
  float appliedVolume_ = -1.0f, appliedPitch_ = -1.0f;
  bool appliedMute_ = false, appliedLoop_ = false;
};

}  // namespace bw
