#pragma once
// Puts events in SDL's queue as a mouse or keyboard would, for window-loop tests.
#include <SDL.h>

namespace rc::test {

/// The left button going down at window pixel (x, y), origin top left as SDL counts.
inline void PushLeftPress(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

inline void PushMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
}

inline void PushKeyDown(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

}  // namespace rc::test
