/*
 * Reads and writes the screen size and pixel ratio held in the shared render state; Set turns zero
 * or negative values into 1, so readers can divide by them.
 */
#include "platform/render/screen.h"

#include "platform/render/render_state.h"

namespace bw {

int Screen::width() { return TheRenderState().screenWidth; }
int Screen::height() { return TheRenderState().screenHeight; }
float Screen::pixelRatio() { return TheRenderState().pixelRatio; }
void Screen::Set(int width, int height, float pixelRatio) {
  RenderState& s = TheRenderState();
  s.screenWidth = width > 0 ? width : 1;
  s.screenHeight = height > 0 ? height : 1;
  s.pixelRatio = pixelRatio > 0 ? pixelRatio : 1.0f;
}

}  // namespace bw
