#pragma once
// The touch-input kit as the game reads it: named axes in -1..1 that
// on-screen sliders and sticks feed, with keyboard and gamepad bindings for
// the same names (content/input.json); named keys with pressed-this-frame,
// held and released-this-frame; the accelerometer.
#include <string_view>

#include "platform/core/math.h"

namespace bw {

class Input {
 public:
  // The axis: the strongest of its virtual value, its keys and its stick,
  // the virtual value winning a tie. This is how an on-screen widget and the
  // keys or a gamepad share one input: whichever pushes harder drives it.
  // Unknown names read 0.
  static float ReadAxis(std::string_view name);
  // The same without the virtual value: what the keys and the stick say.
  static float ReadBoundAxis(std::string_view name);
  // What an on-screen slider or stick reports (clamped to -1..1); held
  // until changed. Any name may be used.
  static void SetVirtualAxis(std::string_view name, float value);
  static float ReadVirtualAxis(std::string_view name);

  // Named keys ("Back", "C"): down or up in this engine frame, or held.
  static bool KeyHeld(std::string_view name);
  static bool KeyPressed(std::string_view name);
  static bool KeyReleased(std::string_view name);
  // An on-screen button holding a named key.
  static void SetVirtualKey(std::string_view name, bool held);

  // In g: x right, y up, z toward the player, a phone held in landscape
  // (upright and still reads (0, -1, 0)). From the device's sensor, else
  // the content's fallback axes, unless a scripted tilt is set.
  static Vec3 acceleration();
};

}  // namespace bw
