/*
 * Sends volume readings through one replaceable function pointer, which starts out as the direct
 * preference reader.
 */
#include "platform/kits/kit_audio.h"

#include <algorithm>

#include "platform/core/prefs.h"

namespace bw::kits {
namespace {

float StoredSoundVolume() { return Prefs::ReadFraction("SoundVolume", 1.0f); }

SoundVolumeSource gSource = &StoredSoundVolume;

}  // namespace

// gSource is never left null, so SoundVolume can call it unchecked.
void SetSoundVolumeSource(SoundVolumeSource source) { gSource = source ? source : &StoredSoundVolume; }

float SoundVolume() { return std::clamp(gSource(), 0.0f, 1.0f); }

}  // namespace bw::kits
