/*
 * Hands out the one RenderState, constructed on first call and shared after.
 */
#include "platform/render/render_state.h"

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace bw {

RenderState& TheRenderState() {
  static RenderState state;
  return state;
}

}  // namespace bw
