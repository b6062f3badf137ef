/*
 * Holds the one store of loaded clips, built on first use.
 */
#include "platform/anim/anim_state.h"

namespace bw {

AnimState& TheAnimState() {
  static AnimState state;
  return state;
}

}  // namespace bw
