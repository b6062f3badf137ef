#pragma once
// The size of what the player sees, in pixels (drawable pixels on high-DPI
// displays). Headless runs have the size of the window they would have had
// (1280x720 unless --window says otherwise). Screen points have their origin
// at the bottom left, y up.
namespace bw {

class Screen {
 public:
  static int width();
  static int height();
  // Drawable pixels per window point (2 on a typical high-DPI display).
  static float pixelRatio();
  static void Set(int width, int height, float pixelRatio);  // the render system's
};

}  // namespace bw
