#pragma once
// Turns a sprite description into pixels. All artwork is drawn here from shapes and lettering:
// distance fields give anti-aliased edges, outlines and soft shadows at any size.
#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/ui/draw_list.h"

namespace rc::ui {

// Kinds and their parameters (sizes in the sprite's own pixels unless said otherwise):
//   rect, rounded, circle, ring   filled with `color`, a border of `outline` when it is set.
//       radius (rounded: corner radius), thickness (ring), outlineWidth, gradient (0..1, how
//       much darker the bottom is), gloss (0..1, a band of light on the upper half), shadow
//       (a soft drop shadow, as a share of the smaller side; 0.35 suits a button)
//   icon   the shape named by `text` (see IconNames()) in its own arcade colours; a `color`
//       other than white repaints its main part. outlineWidth (share of the icon, default
//       0.035), shadow (0..1 strength and size, default 0.6)
//   text   lettering of `text` in `color` with an `outline` border, a top-lit gradient and a
//       drop shadow, shrunk to fit. fontSize (pixels), outlineWidth and shadow (shares of the
//       font size)
//   png    the picture in `file`, a path inside the content folder

/// The pixels of a sprite at its native size (width x height reference pixels, at most 2048 a
/// side). Generated once per distinct description and shared. On a bad description the result
/// is a plain placeholder and `error` (if given) says what was wrong.
std::shared_ptr<const Bitmap> SpriteBitmap(const Sprite& sprite, const std::string& contentDir,
                                           std::string* error = nullptr);

/// The icon shapes a sprite of kind "icon" may name in its "text".
const char* const* IconNames();

/// Forgets every generated bitmap (for tests that change the fonts or files underneath).
void ClearSpriteCache();

}  // namespace rc::ui
