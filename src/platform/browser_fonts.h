#pragma once
// The browser build's fonts. The Chinese, Japanese and Korean font is megabytes, more than the
// rest of the first download together, and an English player never uses it: the page fetches
// it only for a player whose language needs it, before the game starts.
#include <vector>

#include "platform/locale.h"
#include "platform/ui/font_set.h"

namespace rc::browser {

/// The fonts of the text chain that `language` needs beyond the one every language uses; empty
/// for the languages written in Latin or Cyrillic letters.
std::vector<ui::FontRole> FontsToFetch(Language language);
/// The browser's text chain for `language`: the font of the first download, then the fetched
/// ones. Fonts the language never fetches are left out, so their absence is no problem to
/// report.
std::vector<ui::FontRole> FontChain(Language language);

}  // namespace rc::browser
