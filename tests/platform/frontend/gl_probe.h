#pragma once
// Window-loop tests run through SDL's offscreen driver and are skipped only where no GL context
// can be made at all.
#include <cstdlib>
#include <string>

#include "platform/frontend/window_host.h"
#include "platform/window.h"

namespace rc::test {

/// Whether a small hidden GL window opens here; when not, `why` says why.
inline bool CanOpenGlWindow(std::string* why) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WindowHost probe;
  WindowOptions p;
  p.hidden = true;
  p.width = p.height = 16;
  return probe.Open(p, why);
}

}  // namespace rc::test
