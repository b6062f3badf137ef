/*
 * Holds one clip table for the run, built on first call.
 */
#include "platform/audio/audio_state.h"

namespace bw {

AudioState& TheAudioState() {
  static AudioState state;
  return state;
}

}  // namespace bw
