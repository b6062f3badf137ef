#pragma once
// Music fades. The rate is in volume units per second (not a duration): the
// volume moves by rate x frame time each frame. Started on the sound manager.
#include "platform/core/routine.h"

namespace bw {

class AudioSource;

struct AudioFade {
  // Plays the source from the start and raises its volume to the level the
  // sound manager gives it.
  static Routine FadeIn(AudioSource* audioSource, float FadeTime);
  // Lowers the volume to 0, stops the source and puts its volume back.
  static Routine FadeOut(AudioSource* audioSource, float FadeTime);
};

}  // namespace bw
