/*
 * Turns the controller's 0..1 engine speed into the pitch and volume of a looping audio source.
 * Creation fills in the references left empty, activation starts the loop, each frame writes both
 * values and deactivation stops the clip.
 */
#include "platform/drive/vehicle_engine_sound.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/field_codec.h"
#include "platform/core/time.h"
#include "platform/drive/kit_audio.h"
#include "platform/drive/vehicle_controller.h"

namespace bw {

BW_REGISTER_COMPONENT(VehicleEngineSound)

void VehicleEngineSound::Describe(TypeBuilder<VehicleEngineSound>& r) {
  r.field("vehicle", &VehicleEngineSound::vehicle);
  r.field("source", &VehicleEngineSound::source);
  r.field("minPitch", &VehicleEngineSound::minPitch);
  r.field("maxPitch", &VehicleEngineSound::maxPitch);
  r.field("idleVolume", &VehicleEngineSound::idleVolume);
}

void VehicleEngineSound::OnCreate() {
  if (!vehicle) vehicle = FindInParents<VehicleController>(true);
  if (!source) source = FindComponent<AudioSource>();
}

void VehicleEngineSound::OnActivate() {
  if (source) source->loop = true;
  if (source && !source->isPlaying()) source->Play();
}

void VehicleEngineSound::OnFrame() {
  if (!source || !vehicle) return;
  // Taken once per source: the code below overwrites source->volume, so reading it again every
  // frame would compound the scaling.
  if (source != seen_) {
    seen_ = source;
    maxVolume_ = source->volume;
  }
  const float speed = std::clamp(vehicle->engineSpeed(), 0.0f, 1.0f);
  pitch_ = minPitch + (maxPitch - minPitch) * speed;
  // With idleVolume 0.55, an engine at half speed plays at 0.55 + 0.45 * 0.5 = 0.775 of the
  // loudest.
  const float level = idleVolume + (1.0f - idleVolume) * speed;
  volume_ = Clocks::timeScale() > 0.0f ? maxVolume_ * level * kits::SoundVolume() : 0.0f;
  source->pitch = pitch_;
  source->volume = volume_;
  if (source->clip && !source->isPlaying()) source->Play();
}

void VehicleEngineSound::OnDeactivate() {
  if (source) source->Stop();
}

}  // namespace bw
