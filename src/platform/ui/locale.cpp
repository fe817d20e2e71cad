/*
 * Turns locale text into one of the supported languages and a language back into a short code.
 * SystemLanguage prefers a non-empty override from the engine's configuration, then the code SDL
 * reports, and sends either through the same parser, so both accept the same spellings.
 */
#include "platform/locale.h"

#include <SDL.h>

#include <cctype>
#include <vector>

#include "platform/engine.h"

namespace rc {

Language LanguageFromCode(std::string_view code) {
  // "zh_TW.UTF-8@modifier" -> "zh-tw"
  std::string s;
  for (char c : code) {
    if (c == '.' || c == '@') break;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values.
    s += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  std::vector<std::string> parts;
  size_t start = 0;
  // The test is <= so that empty input still yields one empty part, which keeps parts[0] valid.
  while (start <= s.size()) {
    size_t dash = s.find('-', start);
    if (dash == std::string::npos) dash = s.size();
    parts.push_back(s.substr(start, dash - start));
    start = dash + 1;
  }
  const std::string& lang = parts[0];
  if (lang == "en") return Language::English;
  if (lang == "fr") return Language::French;
  if (lang == "ru") return Language::Russian;
  if (lang == "ja") return Language::Japanese;
  if (lang == "ko") return Language::Korean;
  if (lang == "pt") return Language::Portuguese;
  if (lang == "zh") {
    // The script decides when it is given; otherwise the regions that write Traditional.
    for (size_t i = 1; i < parts.size(); ++i) {
      if (parts[i] == "hant") return Language::ChineseTraditional;
      if (parts[i] == "hans") return Language::ChineseSimplified;
    }
    for (size_t i = 1; i < parts.size(); ++i)
      if (parts[i] == "tw" || parts[i] == "hk" || parts[i] == "mo") return Language::ChineseTraditional;
    return Language::ChineseSimplified;
  }
  return Language::Other;
}

std::string SystemLocaleCode() {
  std::string code;
  if (SDL_Locale* list = SDL_GetPreferredLocales()) {
    if (list[0].language) {
      code = list[0].language;
      if (list[0].country) code += std::string("-") + list[0].country;
    }
    // One free is enough, since SDL returns the list and its strings as a single allocation; code
    // already holds copies.
    SDL_free(list);
  }
  return code;
}

Language SystemLanguage() {
  if (Engine::HasCurrent()) {
    const std::string& forced = Engine::Current().Config().languageOverride;
    if (!forced.empty()) return LanguageFromCode(forced);
  }
  std::string code = SystemLocaleCode();
  // No reported locale means English, while a reported but unsupported one becomes Other.
  if (code.empty()) return Language::English;
  return LanguageFromCode(code);
}

const char* LanguageCode(Language language) {
  switch (language) {
    case Language::English: return "en";
    case Language::French: return "fr";
    case Language::Russian: return "ru";
    case Language::ChineseSimplified: return "zh-Hans";
    case Language::ChineseTraditional: return "zh-Hant";
    case Language::Japanese: return "ja";
    case Language::Korean: return "ko";
    case Language::Portuguese: return "pt";
    case Language::Other: break;
  }
  return "other";
}

}  // namespace rc
