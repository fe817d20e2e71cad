#pragma once
// What the UI hands the renderer each frame: textured, coloured quads in screen pixels,
// back to front. Kept free of GL so the UI runs (and is tested) headless.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math.h"

namespace rc::ui {

/// RGBA8 pixels, rows top to bottom. `version` changes whenever the pixels do, so the renderer
/// can keep one texture per bitmap and re-upload only on change.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  uint64_t version = 0;
};

struct Quad {
  Vec2 min{0, 0}, max{0, 0};             // screen pixels, origin bottom left, y up
  Vec2 uvMin{0, 0}, uvMax{1, 1};         // uv (0,0) = top left of the bitmap
  Color color{1, 1, 1, 1};               // multiplies the bitmap (or is the fill without one)
  std::shared_ptr<const Bitmap> bitmap;  // nullptr: plain colour
  // Clip rectangle in screen pixels (for masks); min > max means no clip.
  Vec2 clipMin{1, 1}, clipMax{0, 0};
};

struct DrawList {
  std::vector<Quad> quads;
  void Clear() { quads.clear(); }
};

/// This frame's UI quads: filled by the UI module at the end of the frame, drawn by the renderer.
DrawList& FrameDrawList();

}  // namespace rc::ui
