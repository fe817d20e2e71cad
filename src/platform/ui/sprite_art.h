#pragma once
// Turns a sprite description into pixels. All artwork is drawn here from shapes and lettering:
// distance fields give anti-aliased edges, outlines and soft shadows at any size.
#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/ui/draw_list.h"

namespace rc::ui {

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
