#pragma once
// The engine note of a wheeled machine: an AudioSource looping an engine
// clip, pitched by the engine speed of the VehicleController above it and
// played at the stored sound volume (see kit_audio.h). Silent while the game
// is paused (time scale 0).
//
//   { "type": "AudioSource", "clip": "truck_engine", "loop": true, "volume": 0.8 },
//   { "type": "VehicleEngineSound", "minPitch": 0.6, "maxPitch": 2.0 }
//
// The source's volume when the component first drives it (the scene's value)
// is the loudest the engine gets (flat out at full stored volume);
// `idleVolume` is the fraction of it at idle.
#include "platform/core/registry.h"

namespace bw {

class AudioSource;
class VehicleController;

class VehicleEngineSound : public Component {
  BW_COMPONENT(VehicleEngineSound)
 public:
  VehicleController* vehicle = nullptr;  // default: on this object or above it
  AudioSource* source = nullptr;         // default: on this object
  float minPitch = 0.6f;                 // at idle
  float maxPitch = 2.0f;                 // flat out
  float idleVolume = 0.55f;              // fraction of the source's volume at idle

  float pitch() const { return pitch_; }
  float volume() const { return volume_; }

  void OnCreate() override;
  void OnActivate() override;
  void OnFrame() override;
  void OnDeactivate() override;

 private:
  const AudioSource* seen_ = nullptr;  // the source maxVolume_ was taken from
  float maxVolume_ = 1.0f;
  float pitch_ = 0.0f, volume_ = 0.0f;
};

}  // namespace bw
