/*
 * Turns the speed of a tank's tracks into the volume and pitch of two looping sounds, once per
 * frame. The faster track sets how hard the machine works, so turning on the spot is heard as well
 * as driving. The loudest volume of a source has to be taken before Drive overwrites it, which
 * fixes the order of calls in OnFrame.
 */
#include "platform/drive/tank_sound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/field_codec.h"
#include "platform/core/time.h"
#include "platform/drive/kit_audio.h"
#include "platform/drive/tank_controller.h"

namespace bw {

BW_REGISTER_COMPONENT(TankSound)

void TankSound::Describe(TypeBuilder<TankSound>& r) {
  r.field("tank", &TankSound::tank);
  r.field("motorSource", &TankSound::motorSource);
  r.field("trackSource", &TankSound::trackSource);
  r.field("motorMinPitch", &TankSound::motorMinPitch);
  r.field("motorMaxPitch", &TankSound::motorMaxPitch);
  r.field("motorIdleVolume", &TankSound::motorIdleVolume);
  r.field("trackMinPitch", &TankSound::trackMinPitch);
  r.field("trackMaxPitch", &TankSound::trackMaxPitch);
}

void TankSound::OnCreate() {
  if (!tank) tank = FindInParents<TankController>(true);
  if (!motorSource) motorSource = FindComponent<AudioSource>();
}

// Reads a source's volume only when the source differs from the one seen last. Reading it each
// frame would pick up the value Drive wrote and scale it again, so the sound would fade away.
float TankSound::Loudest(AudioSource* source, const AudioSource*& seen, float& loudest) {
  if (source != seen) {
    seen = source;
    loudest = source ? source->volume : 1.0f;
  }
  return loudest;
}

void TankSound::Drive(AudioSource* source, float volume, float pitch) {
  if (!source) return;
  source->loop = true;
  source->volume = volume;
  source->pitch = pitch;
  // Silent loops stop rather than play at zero, so that isPlaying says what is heard.
  const bool wanted = volume > 0.0f;
  // Play is called only on a source that has a clip and is not yet playing, so a running loop is
  // not restarted.
  if (wanted && source->clip && !source->isPlaying()) source->Play();
  else if (!wanted && source->isPlaying()) source->Stop();
}

void TankSound::OnFrame() {
  if (!tank) return;
  const float level = Clocks::timeScale() > 0.0f ? kits::SoundVolume() : 0.0f;
  const float work = std::clamp(std::max(std::fabs(tank->leftTrack()), std::fabs(tank->rightTrack())), 0.0f, 1.0f);
  const bool running = tank->engineOn;
  motorPitch_ = motorMinPitch + (motorMaxPitch - motorMinPitch) * work;
  const float motorMax = Loudest(motorSource, motorSeen_, motorMax_);
  const float trackMax = Loudest(trackSource, trackSeen_, trackMax_);
  // With an idle share of 0.6 and half work, the motor plays at 0.6 + 0.4 * 0.5 = 0.8 of its
  // loudest.
  motorVolume_ = running ? motorMax * (motorIdleVolume + (1.0f - motorIdleVolume) * work) * level : 0.0f;
  // The small threshold keeps the track loop quiet while a standing hull still creeps or settles.
  trackVolume_ = running && work > 0.02f ? trackMax * work * level : 0.0f;
  Drive(motorSource, motorVolume_, motorPitch_);
  Drive(trackSource, trackVolume_, trackMinPitch + (trackMaxPitch - trackMinPitch) * work);
}

void TankSound::OnDeactivate() {
  if (motorSource) motorSource->Stop();
  if (trackSource) trackSource->Stop();
}

}  // namespace bw
