#pragma once
// The device's language, reduced to the distinctions the game makes.
#include <string>
#include <string_view>

namespace rc {

enum class Language {
  English,
  French,
  Russian,
  ChineseSimplified,
  ChineseTraditional,
  Japanese,
  Korean,
  Portuguese,
  Other,
};

/// The language the player's system prefers. EngineConfig::languageOverride, when not empty,
/// replaces the system's choice (for tests and for trying the translations). Accepted codes,
/// in any case and with "-" or "_" between parts: "en", "fr", "ru", "ja", "ko", "pt" (also
/// "pt-BR", "pt-PT"), "zh-Hans" or "zh-CN" / "zh-SG" / plain "zh" (Simplified Chinese),
/// "zh-Hant" or "zh-TW" / "zh-HK" / "zh-MO" (Traditional Chinese); a country part after the
/// language ("fr-CA", "ru-RU") is allowed; any other language ("de", "es") is Other. A system
/// that names no language (LANG=C) counts as English.
Language SystemLanguage();
/// Maps one locale code: "fr_FR.UTF-8", "zh-Hant-TW", "pt-BR", "de". Unknown or empty: Other.
Language LanguageFromCode(std::string_view code);
/// The system's first preferred locale as "language" or "language-COUNTRY" ("" when it names
/// none), ignoring the override.
std::string SystemLocaleCode();
/// A short code for messages and logs: "en", "fr", "ru", "zh-Hans", "zh-Hant", "ja", "ko",
/// "pt" or "other".
const char* LanguageCode(Language language);

}  // namespace rc
