/*
 * Checks that the fonts listed for a language cover what the game draws in it. For each language
 * it builds a font set from the browser's chain, starts a scene on a device of that language,
 * gathers the title, label and artwork texts, and looks up every character in the set.
 */
#include "platform/browser_fonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "locale/Localise.h"
#include "platform/harness.h"
#include "platform/scene.h"
#include "platform/ui/font_set.h"

namespace rc::test {
namespace {

struct Lang {
  const char* device;
  Language language;
  const char* code;
  const char* title;
};
// The title column is separate because languages share title art: the "ja" row reads
// Localised_GameTitle_Latin for the title but Localised_TapToPlay_ja for the rest.
const Lang kLanguages[] = {{"en", Language::English, "en", "Latin"},
                           {"fr", Language::French, "fr", "Latin"},
                           {"ru", Language::Russian, "ru", "Latin"},
                           {"zh-Hans", Language::ChineseSimplified, "zh_Hans", "zh_Hans"},
                           {"zh-Hant", Language::ChineseTraditional, "zh_Hant", "zh_Hant"},
                           {"ja", Language::Japanese, "ja", "Latin"},
                           {"ko", Language::Korean, "ko", "Latin"}};
const char* const kArt[] = {"TapToPlay", "Unlucky", "MissionComplete", "TryAgain", "Bonus", "WaveComplete"};

// The browser's first download carries only the first font of the chain; a language then
// has exactly the fonts it fetched. A character none of them has shows as a box.
TEST(BrowserFonts, EveryLanguageDrawsItsTextsWithTheFontsItFetches) {
  for (const Lang& l : kLanguages) {
    SCOPED_TRACE(l.device);
    ui::FontSet fonts(browser::FontChain(l.language), false);
    for (int i = 0; i < fonts.RoleCount(); ++i) ASSERT_NE(fonts.PathOf(i), "") << fonts.RoleName(i);

    Harness::Options o;
    // Set before the harness starts, so that the texts read from Localise below belong to this
    // row's language.
    o.language = l.device;
    o.scene = "LocaleTest";
    Harness run(o);
    run.Frame();
    std::vector<std::string> texts = {FindSprite(std::string("Localised_GameTitle_") + l.title)->text};
    for (int i = 0; i < Localise::kTextCount; ++i) texts.push_back(*Localise::TextAt(i));
    for (const char* art : kArt) texts.push_back(FindSprite(std::string("Localised_") + art + "_" + l.code)->text);
    for (const std::string& text : texts)
      for (char32_t cp : ui::DecodeUtf8(text)) {
        // A line break is layout, not a glyph, so no font has to contain it.
        if (cp == U'\n') continue;
        // FontFor gives -1 when no font in the set has the character.
        EXPECT_NE(fonts.FontFor(cp), -1) << text << ": U+" << std::hex << static_cast<uint32_t>(cp);
      }
  }
}

TEST(BrowserFonts, LatinAndCyrillicLanguagesFetchNothing) {
  for (Language l : {Language::English, Language::French, Language::Russian, Language::Portuguese, Language::Other})
    EXPECT_TRUE(browser::FontsToFetch(l).empty()) << LanguageCode(l);
}

}  // namespace
}  // namespace rc::test
