#pragma once
// The sounds of a tracked machine: a motor loop that idles while the engine
// runs and rises in pitch as the tracks work, and a track loop (clatter,
// squeal) that swells with the track speed and is silent at rest. Both play
// at the stored sound volume (see kit_audio.h) and fall silent while the game
// is paused (time scale 0) or the engine is off.
//
//   { "type": "TankSound", "motorSource": "./Motor", "trackSource": "./Tracks" }
//
// Each source's volume when the component first drives it (the scene's
// value) is the loudest it gets.
#include "platform/core/registry.h"

namespace bw {

class AudioSource;
class TankController;

class TankSound : public Component {
  BW_COMPONENT(TankSound)
 public:
  TankController* tank = nullptr;     // default: on this object or above it
  AudioSource* motorSource = nullptr;  // default: the first AudioSource on this object
  AudioSource* trackSource = nullptr;  // may be empty
  float motorMinPitch = 0.7f;
  float motorMaxPitch = 1.4f;
  float motorIdleVolume = 0.6f;   // fraction of the motor's volume at idle
  float trackMinPitch = 0.8f;
  float trackMaxPitch = 1.3f;

  float motorVolume() const { return motorVolume_; }
  float trackVolume() const { return trackVolume_; }
  float motorPitch() const { return motorPitch_; }

  void OnCreate() override;
  void OnFrame() override;
  void OnDeactivate() override;

 private:
  static void Drive(AudioSource* source, float volume, float pitch);
  static float Loudest(AudioSource* source, const AudioSource*& seen, float& loudest);
  const AudioSource* motorSeen_ = nullptr;
  const AudioSource* trackSeen_ = nullptr;
  float motorMax_ = 1.0f, trackMax_ = 1.0f;
  float motorVolume_ = 0.0f, trackVolume_ = 0.0f, motorPitch_ = 0.0f;
};

}  // namespace bw
