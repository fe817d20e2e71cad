/*
 * Checks the localised artwork and texts by starting the game in one device language after another
 * and comparing what it shows with names built from two tables, one of languages and one of
 * artwork. Other tests draw each of those sprites and look up every translated character in the
 * shared fonts. The last test goes the other way, from the sprite lists stored in the game's
 * scenes back to the language each position stands for. Frames must run before anything is read,
 * since components set their sprites and texts while the scene plays.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "locale/GetTextLocal.h"
#include "locale/Localise.h"
#include "platform/harness.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/ui/font_set.h"
#include "platform/ui/sprite_art.h"

// The game's own localised artwork and the scene that shows all of it.
namespace rc::test {
namespace {

// One language under its three spellings: the device setting handed to the harness, the suffix of
// its artwork names, and the suffix of its title. The title is separate because five of the seven
// languages share the Latin one; Korean, for example, uses "_ko" for artwork but "_Latin" for the
// title.
struct Lang {
  const char* device;
  const char* code;
  const char* title;
};
const Lang kLanguages[] = {{"en", "en", "Latin"},
                           {"fr", "fr", "Latin"},
                           {"ru", "ru", "Latin"},
                           {"zh-Hans", "zh_Hans", "zh_Hans"},
                           {"zh-Hant", "zh_Hant", "zh_Hant"},
                           {"ja", "ja", "Latin"},
                           {"ko", "ko", "Latin"}};
// Each pair holds the image object's name under the canvas, then the name used inside the sprite's
// name; they differ for the bonus and wave images. The title is left out because its suffix comes
// from another column.
const char* const kArt[][2] = {
    {"TapToPlay", "TapToPlay"}, {"Unlucky", "Unlucky"},  {"MissionComplete", "MissionComplete"},
    {"TryAgain", "TryAgain"},   {"BonusImage", "Bonus"}, {"WaveCompleteImage", "WaveComplete"}};

std::string SpriteName(Harness& h, const std::string& image) {
  auto* img = h.Get<Image>("Canvas/" + image);
  return img && img->GetSprite() ? img->GetSprite()->name : "<none>";
}

TEST(LocalisedContent, EveryLanguageShowsItsOwnArtworkInTheLocaleScene) {
  for (const Lang& l : kLanguages) {
    SCOPED_TRACE(l.device);
    Harness::Options o;
    o.scene = "LocaleTest";
    o.language = l.device;
    Harness h(o);
    h.Frames(5);
    ASSERT_TRUE(h.engine().Errors().empty()) << h.engine().Errors().front();
    EXPECT_EQ(SpriteName(h, "GameTitle"), std::string("Localised_GameTitle_") + l.title);
    for (const auto& art : kArt) EXPECT_EQ(SpriteName(h, art[0]), std::string("Localised_") + art[1] + "_" + l.code);
    EXPECT_EQ(h.Get<Text>("Canvas/LevelLabel")->GetText(), Localise::Level);
    EXPECT_EQ(h.Get<Text>("Canvas/SurvivalLabel")->GetText(), Localise::Survival);
  }
}

TEST(LocalisedContent, ArtworkIsDrawnWithoutErrors) {
  Harness h;
  const std::string dir = h.engine().Config().contentDir;
  for (const Lang& l : kLanguages) {
    // The title fills entry 0 and the six artworks entries 1 to 6; French gives
    // "Localised_GameTitle_Latin", then "Localised_TapToPlay_fr" and so on.
    std::string names[7] = {std::string("Localised_GameTitle_") + l.title};
    for (int i = 0; i < 6; ++i) names[i + 1] = std::string("Localised_") + kArt[i][1] + "_" + l.code;
    for (const std::string& name : names) {
      SpriteRef s = FindSprite(name);
      ASSERT_NE(s, nullptr) << name;
      std::string error;
      auto bitmap = ui::SpriteBitmap(*s, dir, &error);
      EXPECT_EQ(error, "") << name;
      EXPECT_EQ(bitmap->width, static_cast<int>(s->width)) << name;
    }
  }
}

// A character no installed font can draw shows as a box on that language's screens.
TEST(LocalisedContent, FontChainDrawsEveryTranslatedCharacter) {
  ui::FontSet& fonts = ui::FontSet::Shared();
  ASSERT_TRUE(fonts.Usable());
  auto check = [&](const std::string& where, const std::string& text) {
    // Whole code points are looked up, not bytes, and a line break is skipped because it needs no
    // glyph.
    for (char32_t cp : ui::DecodeUtf8(text))
      if (cp != U'\n') {
        EXPECT_NE(fonts.FontFor(cp), -1) << where << ": U+" << std::hex << static_cast<uint32_t>(cp);
      }
  };
  for (const Lang& l : kLanguages) {
    Harness::Options o;
    o.language = l.device;
    o.scene = "LocaleTest";
    Harness run(o);
    run.Frame();
    for (int i = 0; i < Localise::kTextCount; ++i)
      check(std::string(l.code) + " text " + std::to_string(i), *Localise::TextAt(i));
    check("title", FindSprite(std::string("Localised_GameTitle_") + l.title)->text);
    for (const auto& art : kArt) {
      std::string name = std::string("Localised_") + art[1] + "_" + l.code;
      check(name, FindSprite(name)->text);
    }
  }
}

// The game's scenes name the localised sprites by hand; a list out of language order shows one
// language's artwork on another language's screen.
TEST(LocalisedContent, GameScenesListTheArtworkInLanguageOrder) {
  const char* titles[] = {"Latin", "zh_Hans", "zh_Hant"};
  Harness::Options o;
  o.language = "ko";
  Harness h(o);
  std::vector<std::string> scenes = h.engine().SceneList();
  for (const std::string& scene : scenes) {
    if (!h.LoadScene(scene)) continue;  // not built yet; its own tests say why
    SCOPED_TRACE(scene);
    h.Frames(5);
    for (const std::string& e : h.engine().Errors()) {
      EXPECT_EQ(e.find("Localise"), std::string::npos) << e;
      EXPECT_EQ(e.find("GetTextLocal"), std::string::npos) << e;
    }
    std::vector<Localise*> found;
    h.engine().VisitObjects([&](GameObject& obj) {
      for (auto* l : obj.GetComponents<Localise>()) found.push_back(l);
      return true;
    });
    for (Localise* l : found) {
      auto checkList = [&](const char* field, const std::vector<SpriteRef>& list, bool title) {
        for (size_t i = 0; i < list.size(); ++i) {
          // Empty entries and sprites without the prefix at the very start of their name are not
          // localised artwork, so they are passed over.
          if (!list[i] || list[i]->name.rfind("Localised_", 0) != 0) continue;
          // Position decides the expected suffix: title entry 1 must end in "_zh_Hans". A
          // localised title at entry 3 or later expects "_?", so it is reported as a failure.
          std::string want = std::string("_") +
                             (title ? (i < 3 ? titles[i] : "?") : Localise::CodeOf(static_cast<Localise::State>(i)));
          const std::string& name = list[i]->name;
          // The length test comes first because the subtraction is unsigned and would wrap for a
          // name shorter than the suffix.
          EXPECT_TRUE(name.size() > want.size() && name.compare(name.size() - want.size(), want.size(), want) == 0)
              << field << " entry " << i << " is " << name;
        }
      };
      checkList("GameTitleLocals", l->GameTitleLocals, true);
      checkList("TapToPlayLocals", l->TapToPlayLocals, false);
      checkList("UnluckyLocals", l->UnluckyLocals, false);
      checkList("MissionCompleteLocals", l->MissionCompleteLocals, false);
      checkList("TryAgainLocals", l->TryAgainLocals, false);
      checkList("BonusLocals", l->BonusLocals, false);
      checkList("WaveCompleteSprite", l->WaveCompleteSprite, false);
    }
  }
}

}  // namespace
}  // namespace rc::test
