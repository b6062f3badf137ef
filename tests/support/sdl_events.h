#pragma once
// Window events as SDL hands them over, for tests that feed the raw input
// path. Window coordinates: y down from the top; fingers in 0..1.
#include <SDL2/SDL.h>

namespace bw::test {

inline SDL_Event MouseEvent(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

inline SDL_Event FingerEvent(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

}  // namespace bw::test
