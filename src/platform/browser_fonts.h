#pragma once
// The browser build's fonts. The Chinese, Japanese and Korean fonts are several megabytes each,
// more than the rest of the first download together, and an English player never uses them:
// the page fetches them only for a player whose language needs them, before the first scene.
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

/// Starts fetching FontsToFetch(language) from the page's "fonts/" folder to the first known
/// path of each, where the text chain will find them. Browser build only.
void StartFetchingFonts(Language language);
/// True once every fetch has ended, well or not (a font that failed is reported, and its
/// characters show as boxes rather than the game not starting). Browser build only.
bool FontsArrived();

}  // namespace rc::browser
