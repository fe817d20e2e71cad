// What the browser test reads of the running game beyond the page's own window.rubble.
// Browser build only.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include "platform/engine.h"

extern "C" {

/// Seconds the game has run by its own frames (each real frame, at most 0.1 s): the clock the
/// bot's recorded touches are timed by. -1 before the engine starts.
EMSCRIPTEN_KEEPALIVE double rubble_game_seconds() {
  return rc::Engine::HasCurrent() ? rc::Engine::Current().UnscaledNow() : -1.0;
}

}  // extern "C"

#endif  // __EMSCRIPTEN__
