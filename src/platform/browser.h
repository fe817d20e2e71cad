#pragma once
// The browser front end: the page's canvas (id "canvas") shows the engine's frames through
// WebGL2, and the browser owns the loop, asking for one engine frame per frame it shows.

namespace rc {

class Engine;

/// Hands `engine` to the browser's frame loop; the engine must live for the rest of the page's
/// life. Returns 1 when WebGL2 or the renderer cannot start (the reason on standard error,
/// which the page shows); otherwise it never returns to its caller, as the browser's loop
/// takes over from main().
int RunBrowser(Engine& engine);

}  // namespace rc
