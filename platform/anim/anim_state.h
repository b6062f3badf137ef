#pragma once
// What platform/anim keeps for the whole run: the clips loaded so far, shared
// by every component that names them.
#include <map>
#include <memory>
#include <string>

#include "platform/anim/animation_clip.h"

namespace bw {

struct AnimState {
  std::map<std::string, std::unique_ptr<AnimationClip>> clips;  // by file
};

AnimState& TheAnimState();

}  // namespace bw
