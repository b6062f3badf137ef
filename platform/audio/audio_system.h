#pragma once
// The audio subsystem: a fixed pool of voices played through OpenAL, or
// through a silent backend that keeps the same state by game time (is
// playing, playback time) when no device opens and in headless runs. The
// launch setting "audio" = "openal" or "silent" forces a backend.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/engine.h"

namespace bw {

class AudioClip;
class AudioSource;
class SoundVolumeSource;

struct VoiceId {
  int slot = -1;
  uint32_t generation = 0;
  explicit operator bool() const { return slot >= 0; }
};

class AudioSystem : public Subsystem {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;
  static AudioSystem* Get();

  bool usesDevice() const { return device_ != nullptr; }

  // Starts a voice; an empty id when every voice is busy.
  VoiceId Start(const AudioClip& clip, float gain, float pitch, bool loop);
  void Stop(VoiceId& id);
  void Set(VoiceId id, float gain, float pitch, bool loop);
  bool Playing(VoiceId id) const;
  float Time(VoiceId id) const;  // seconds into the clip

  void AddSource(AudioSource* s);
  void RemoveSource(AudioSource* s);

  // The sound-effect volume of sounds outside the game's own lists; null
  // while no one decides it. The source must outlive its offer.
  void SetSoundVolumeSource(const SoundVolumeSource* source) { volumeSource_ = source; }
  const SoundVolumeSource* soundVolumeSource() const { return volumeSource_; }

  void BeginFrame() override;
  void OnAppPause(bool paused) override;

 private:
  struct Voice {
    const AudioClip* clip = nullptr;
    uint32_t generation = 1;
    bool playing = false;
    bool loop = false;
    float pitch = 1.0f;
    double position = 0.0;  // silent backend: seconds into the clip
    unsigned source = 0;    // OpenAL source
  };
  void PauseVoices(bool paused);
  bool OpenDevice();
  void CloseDevice();
  unsigned BufferFor(const AudioClip& clip);
  const Voice* Find(VoiceId id) const;

  Engine& engine_;
  std::vector<Voice> voices_;
  std::vector<AudioSource*> sources_;
  std::map<const AudioClip*, unsigned> buffers_;
  const SoundVolumeSource* volumeSource_ = nullptr;
  void* device_ = nullptr;
  void* context_ = nullptr;
  bool paused_ = false;        // the app is in the background
  bool voicesPaused_ = false;  // the device's voices, for the app pause or a held game
};

}  // namespace bw
