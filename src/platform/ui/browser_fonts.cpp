#include "platform/browser_fonts.h"

namespace rc::browser {

std::vector<ui::FontRole> FontsToFetch(Language language) {
  const std::vector<ui::FontRole> roles = ui::FontSet::DefaultRoles();
  switch (language) {
    case Language::ChineseSimplified:
    case Language::ChineseTraditional:
    case Language::Japanese:
    // The full fallback font only adds ideographs that none of the game's texts use, and
    // misses nearly all of Hangul: the smaller one draws all four languages alone.
    case Language::Korean: return {roles[1]};
    case Language::English:
    case Language::French:
    case Language::Russian:
    case Language::Portuguese:
    case Language::Other: break;
  }
  return {};
}

std::vector<ui::FontRole> FontChain(Language language) {
  std::vector<ui::FontRole> chain = {ui::FontSet::DefaultRoles().front()};
  for (ui::FontRole& r : FontsToFetch(language)) chain.push_back(std::move(r));
  return chain;
}

}  // namespace rc::browser
