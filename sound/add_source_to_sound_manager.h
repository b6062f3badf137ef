#pragma once
// Registers the sound sources of its object with the sound manager, as
// sound effects or as music, just before its first frame.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class AudioSource;

class AddSourceToSoundManager : public Component {
  BW_COMPONENT(AddSourceToSoundManager)
 public:
  bool isMusic = false;
  void OnFirstFrame() override;

 private:
  std::vector<AudioSource*> m_audiosources;
};

}  // namespace bw
