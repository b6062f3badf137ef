#pragma once
// What platform/audio keeps for the whole run outside its audio system: the
// clips loaded so far, shared by every source that names them.
#include <map>
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"

namespace bw {

struct AudioState {
  std::map<std::string, std::unique_ptr<AudioClip>> clips;  // by file
};

AudioState& TheAudioState();

}  // namespace bw
