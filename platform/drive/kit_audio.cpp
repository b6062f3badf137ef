/*
 * Picks the volume for the kits' sounds from the audio system's source, or from the stored
 * preference without one, and clamps either to the range.
 */
#include "platform/drive/kit_audio.h"

#include <algorithm>

#include "platform/audio/audio_system.h"
#include "platform/audio/sound_volume_source.h"
#include "platform/core/prefs.h"

namespace bw::kits {

float SoundVolume() {
  const AudioSystem* audio = AudioSystem::Get();
  const SoundVolumeSource* source = audio ? audio->soundVolumeSource() : nullptr;
  const float volume = source ? source->soundVolume() : Prefs::ReadFraction("SoundVolume", 1.0f);
  return std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace bw::kits
