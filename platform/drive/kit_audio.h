#pragma once
// The sound volume as the kits' own sounds see it. The kits sit below the
// game, so they cannot ask the game's sound manager; they ask the audio
// subsystem's volume source, which the manager offers while it lives. With
// none (tests, demos), the stored "SoundVolume" is read directly, 1 when it
// was never stored.
namespace bw::kits {

// The sound volume, clamped to 0..1.
float SoundVolume();

}  // namespace bw::kits
