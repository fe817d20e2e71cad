#include "platform/browser_fonts.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <filesystem>
#include <iostream>
#include <string>
#endif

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

#ifdef __EMSCRIPTEN__

namespace {

int g_waiting = 0;

void Arrived(const char* path) {
  std::cout << "fonts: " << path << " arrived\n";
  --g_waiting;
}

void Failed(const char* path) {
  std::cerr << "fonts: cannot fetch " << path << "; its characters will show as boxes\n";
  --g_waiting;
}

}  // namespace

void StartFetchingFonts(Language language) {
  for (const ui::FontRole& role : FontsToFetch(language)) {
    const std::string& path = role.knownPaths.front();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    ++g_waiting;
    const std::string url = "fonts/" + role.fileName;
    emscripten_async_wget(url.c_str(), path.c_str(), Arrived, Failed);
  }
}

bool FontsArrived() { return g_waiting == 0; }

#endif  // __EMSCRIPTEN__

}  // namespace rc::browser
