/*
 * Holds the screen size and pixel ratio for the whole program; Set turns zero or negative values
 * into 1, so divisions stay defined.
 */
#include "platform/render/screen.h"

namespace bw {
namespace {
int gWidth = 1280, gHeight = 720;
float gRatio = 1.0f;
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }
float Screen::pixelRatio() { return gRatio; }
void Screen::Set(int width, int height, float pixelRatio) {
  gWidth = width > 0 ? width : 1;
  gHeight = height > 0 ? height : 1;
  gRatio = pixelRatio > 0 ? pixelRatio : 1.0f;
}

}  // namespace bw
