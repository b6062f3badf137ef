#pragma once
// The stored sound volume as the kits' own sounds see it. The kits sit below
// the game, so they cannot ask the game's sound manager; the game installs
// its reader here at start-up instead. Until it does (tests, demos), the
// stored "SoundVolume" is read directly, 1 when it was never stored.
namespace bw::kits {

using SoundVolumeSource = float (*)();

// Installs the reader of the stored sound volume; null restores the default.
void SetSoundVolumeSource(SoundVolumeSource source);
// The stored sound volume, clamped to 0..1.
float SoundVolume();

}  // namespace bw::kits
