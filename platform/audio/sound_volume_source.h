#pragma once
// Who decides the sound-effect volume of sounds that the game does not
// register itself (the kits' engine and track sounds). The game's sound
// manager offers one to the audio subsystem while it lives.
namespace bw {

class SoundVolumeSource {
 public:
  // The sound-effect volume, 0..1, read afresh at every call.
  virtual float soundVolume() const = 0;

 protected:
  ~SoundVolumeSource() = default;
};

}  // namespace bw
