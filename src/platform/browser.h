#pragma once
// The browser front end: the page's canvas (id "canvas") shows the engine's frames through
// WebGL2, and the browser owns the loop, asking for one engine frame per frame it shows.

namespace rc {

class Engine;

// How the browser's loop paces the engine. By default each frame lasts the real time since the
// last one; a test that replays a recording made at fixed frames needs the same fixed frames,
// and each recorded touch in the frame it was made in.
struct BrowserLoop {
  float frameSeconds = 0;  // above 0: every frame lasts this long, whatever the real time
  long long holdAt = -1;   // 0 or more: no frame of this number runs until the page moves it
  float sceneScale = 0;    // above 0: the 3D scene always at this fraction of the canvas
};

/// Hands `engine` to the browser's frame loop; the engine must live for the rest of the page's
/// life. Returns 1 when WebGL2 or the renderer cannot start (the reason on standard error,
/// which the page shows); otherwise it never returns to its caller, as the browser's loop
/// takes over from main().
int RunBrowser(Engine& engine, const BrowserLoop& loop);

}  // namespace rc
