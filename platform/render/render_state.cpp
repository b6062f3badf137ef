#include "platform/render/render_state.h"

namespace bw {

RenderState& TheRenderState() {
  static RenderState state;
  return state;
}

}  // namespace bw
