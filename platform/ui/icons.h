#pragma once
// Procedural icons, drawn in code as filled shapes into one atlas the first
// time UI is drawn. An Bitmap shows one with "icon": "Pause".
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/render/texture.h"

namespace bw {

BW_DECLARE_ENUM(Icon, (None, 0), (ArrowLeft, 1), (ArrowRight, 2), (ArrowUp, 3), (ArrowDown, 4), (Pause, 5),
    (Play, 6), (Gear, 7), (Star, 8), (Lock, 9), (Unlock, 10), (Home, 11), (Restart, 12), (Info, 13),
    (Close, 14), (Check, 15), (Plus, 16), (Minus, 17), (Speaker, 18), (SpeakerOff, 19), (Music, 20),
    (Video, 21), (Wheel, 22), (Menu, 23), (Clock, 24), (Coin, 25), (Pedal, 26), (Hand, 27), (Trophy, 28),
    (Camera, 29), (Exit, 30), (Question, 31), (MusicOff, 32))
constexpr int kIconCount = static_cast<int>(Icon::MusicOff) + 1;

class IconAtlas {
 public:
  // The atlas (one channel), drawn on first use.
  static const TextureRef& texture();
  // Atlas u0, v0, u1, v1 of an icon's square cell.
  static Vec4 uv(Icon icon);
};

}  // namespace bw
