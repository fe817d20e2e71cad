#pragma once
// Draws a frame's UI quads on the CPU, for headless screenshots and for tests that look at the
// pixels a player would see.
#include "platform/math.h"
#include "platform/ui/draw_list.h"

namespace rc::ui {

/// The quads of `list` blended back to front over `background` on a `width` x `height` screen
/// (rows top to bottom, like every Bitmap). Textures are sampled bilinearly.
Bitmap RasterizeDrawList(const DrawList& list, int width, int height, Color background);

}  // namespace rc::ui
