/*
 * Checks what Localise does when a scene starts: it turns the device language, or a forced test
 * language, into a language, a language ID and a table of texts, and swaps the sprites of the
 * images wired to it. The tests write a scene, play it, mostly for a single frame, and read back
 * the class-wide fields and the sprite names. Those fields outlive an engine, so a run counts as a
 * fresh launch unless the test asks to keep the earlier language. Sprite names end in their list
 * position, so "Tap3" tells which entry was picked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "locale/Localise.h"
#include "locale_fixture.h"
#include "platform/registry.h"

namespace rc::test {
namespace {

struct DeviceCase {
  const char* device;      // what the system reports
  const char* language;    // Localise.Language afterwards
  const char* languageID;  // Localise.LanguageID afterwards ("" = unset)
  // The title has three sprites, so its entry runs from 0 to 2 and is given apart from that of the
  // other six images, which runs from 0 to 6.
  int titleEntry;
  int artEntry;
  const char* level;     // Localise.Level
  const char* noThanks;  // Localise.NoThanks
};

class LocaliseDevice : public LocaleFixture, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(LocaliseDevice, ChoosesTextsAndArtworkFromTheSystemLanguage) {
  const DeviceCase& c = GetParam();
  Write("scenes/First.json", ArtworkScene());
  Play("First", c.device);

  EXPECT_EQ(Localise::Language, c.language);
  EXPECT_EQ(Localise::LanguageID, c.languageID);
  EXPECT_EQ(Localise::Level, c.level);
  EXPECT_EQ(Localise::NoThanks, c.noThanks);
  EXPECT_EQ(SpriteOf("GameTitle"), "Title" + std::to_string(c.titleEntry));
  // Starts at 1 because image 0, the title, has its own entry. For zh-CN the title is "Title1"
  // while the rest run from "Tap3" to "Wave3".
  for (int i = 1; i < 7; ++i) EXPECT_EQ(SpriteOf(kImages[i]), kPrefixes[i] + std::to_string(c.artEntry)) << kImages[i];
  EXPECT_TRUE(harness_->engine().Errors().empty());
}

// Region suffixes do not change the result, but Chinese splits by script into zh_Hans and zh_Hant,
// written with an underscore. Only these two leave title entry 0.
INSTANTIATE_TEST_SUITE_P(Languages, LocaliseDevice,
                         ::testing::Values(DeviceCase{"en-US", "en", "en", 0, 0, "LEVEL", "No Thanks"},
                                           DeviceCase{"fr-FR", "fr", "fr", 0, 1, "Niveau", "Non, merci."},
                                           DeviceCase{"ru", "ru", "ru", 0, 2, "Уровень", "Нет, спасибо"},
                                           DeviceCase{"zh-CN", "zh_Hans", "zh_Hans", 1, 3, "关卡", "不了谢谢"},
                                           DeviceCase{"zh-Hant-TW", "zh_Hant", "zh_Hant", 2, 4, "關卡", "不了謝謝"},
                                           DeviceCase{"ja-JP", "ja", "ja", 0, 5, "レベル", "ありがとうございません"},
                                           DeviceCase{"ko-KR", "ko", "ko", 0, 6, "수평", "고맙지 만 사양 할게"},
                                           // Outside the seven: English, and both fields say so.
                                           DeviceCase{"de-DE", "en", "en", 0, 0, "LEVEL", "No Thanks"},
                                           // Portuguese claims no language ID; only the fallback picks English.
                                           DeviceCase{"pt-BR", "en", "", 0, 0, "LEVEL", "No Thanks"}),
                         [](const ::testing::TestParamInfo<DeviceCase>& param) {
                           // GoogleTest allows only letters, digits and underscores in a parameter
                           // name, so "zh-Hant-TW" becomes "zh_Hant_TW". The results must also
                           // stay unique.
                           std::string n = param.param.device;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

TEST_F(LocaleFixture, TestingForcesItsLanguageOverTheDevice) {
  // Language 6 is Korean, the same number as its entry in the seven-sprite lists. The device is
  // English, so Korean can only come from the forced value.
  Write("scenes/First.json", ArtworkScene(R"(, "Testing": true, "TestLanguage": 6)"));
  Play("First", "en");
  EXPECT_EQ(Localise::Language, "ko");
  EXPECT_EQ(Localise::LanguageID, "ko");
  EXPECT_EQ(Localise::Seconds30, "30 초30 초");
  EXPECT_EQ(SpriteOf("GameTitle"), "Title0");
  EXPECT_EQ(SpriteOf("TapToPlay"), "Tap6");
  EXPECT_EQ(SpriteOf("WaveCompleteImage"), "Wave6");
}

TEST_F(LocaleFixture, DeviceLanguageStandsWhenNothingValidIsForced) {
  // A TestLanguage without Testing is ignored silently. With Testing on, 7 is one past the last
  // language: it is reported and the device language is used.
  struct Case {
    const char* fields;
    const char* error;  // "" for none
  } cases[] = {{R"(, "TestLanguage": 6)", ""},
               {R"(, "Testing": true, "TestLanguage": 7)", "TestLanguage 7 is not a language (0 to 6)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    Write("scenes/First.json", ArtworkScene(c.fields));
    // French differs both from the English fallback and from the Korean that TestLanguage 6 would
    // give, so each wrong path would show.
    Play("First", "fr");
    EXPECT_EQ(Localise::Language, "fr");
    EXPECT_EQ(SpriteOf("TapToPlay"), "Tap1");
    const auto& errors = harness_->engine().Errors();
    if (*c.error) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    } else {
      EXPECT_TRUE(errors.empty());
    }
  }
}

TEST_F(LocaleFixture, BootAndCaptureMenuChangeTheTextsButNoArtwork) {
  for (const char* scene : {"Boot", "CPIMenu"}) {
    SCOPED_TRACE(scene);
    // The same content swaps its sprites when played as "First", so the scene's name alone makes
    // the difference here.
    Write(std::string("scenes/") + scene + ".json", ArtworkScene());
    Play(scene, "fr");
    EXPECT_EQ(Localise::Level, "Niveau");
    EXPECT_FALSE(harness_->Get<Localise>("Localise")->NotRealLevel);
    for (const char* image : kImages) EXPECT_EQ(SpriteOf(image), "Start") << image;
  }
}

TEST_F(LocaleFixture, PortugueseKeepsTheLanguageChosenEarlierInTheRun) {
  Write("scenes/First.json", ArtworkScene());
  Play("First", "ru");
  // On a fresh launch Portuguese ends as "en" with an empty ID, as the pt-BR case shows. Here
  // Russian is still set, so the language, its ID and art entry 2 stand.
  Play("First", "pt-PT", 1, /*freshLaunch=*/false);
  EXPECT_EQ(Localise::Language, "ru");
  EXPECT_EQ(Localise::LanguageID, "ru");
  // Wave reads "WAVE" beside a Free that is still Russian; the test pins this mix.
  EXPECT_EQ(Localise::Wave, "WAVE");
  EXPECT_EQ(Localise::Free, "Бесплатный");
  EXPECT_EQ(SpriteOf("Unlucky"), "Unlucky2");
}

TEST_F(LocaleFixture, OddTextsAreShownExactlyAsTranslated) {
  Write("scenes/First.json", ArtworkScene());
  // "zh-TW" names no script, yet it gives the Traditional texts, as "zh-Hant-TW" does.
  Play("First", "zh-TW");
  EXPECT_EQ(Localise::AirportUnlocked, "獎金等級");
  EXPECT_EQ(Localise::BonusLevel, "獎勵關卡");
  Play("First", "ja");
  EXPECT_EQ(Localise::AirportUnlocked, "ボーナスレベル");
  EXPECT_EQ(Localise::Continue, "続きを読む");
  Play("First", "fr");
  // The line break is part of the stored text, and message 21 shows it on a label unchanged.
  EXPECT_EQ(Localise::Survival, "MODE DE\nSURVIE");
  EXPECT_EQ(Localise::SuburbsUnlocked, "Les banlieues\ndéverrouillées");
}

TEST_F(LocaleFixture, ClassWideTextsArePrintedByNameAndResetToEnglish) {
  // The order matters: position i must name the text that TextAt(i) returns, which is also the
  // number a label stores as WhichMessage. A text inserted in the middle would shift the labels
  // after it.
  const std::vector<std::string> names = {
      "Level",          "Speed",           "Power",           "Earnings",        "Selected",
      "Owned",          "ClusterBomb",     "RapidShoot",      "Seconds30",       "Way3",
      "Continue",       "BonusLevel",      "AirportUnlocked", "EgyptUnlocked",   "JapanUnlocked",
      "LondonUnlocked", "NewYorkUnlocked", "ParisUnlocked",   "SuburbsUnlocked", "SwitzerlandUnlocked",
      "Free",           "Survival",        "SurvivalNoWrap",  "Loading",         "Wave",
      "RetryWave",      "Retry",           "NoThanks"};
  // Must stop the test on failure, because the loop below indexes `names` up to kTextCount.
  ASSERT_EQ(static_cast<int>(names.size()), Localise::kTextCount);
  Write("scenes/First.json", ArtworkScene());
  Play("First", "ko");
  // Message numbers of the labels and the printed names must point at the same strings.
  for (int i = 0; i < Localise::kTextCount; ++i)
    EXPECT_EQ(ClassWideFieldText("Localise." + names[static_cast<size_t>(i)]), *Localise::TextAt(i)) << names[i];
  EXPECT_EQ(ClassWideFieldText("Localise.Language"), "ko");
  // TextAt returns null just outside the range on both sides, here -1 and 28.
  EXPECT_EQ(Localise::TextAt(-1), nullptr);
  EXPECT_EQ(Localise::TextAt(Localise::kTextCount), nullptr);

  // After the Korean run the language and ID go back to empty, while the texts go back to English
  // rather than to nothing.
  ResetClassWideFields();
  EXPECT_EQ(Localise::Language, "");
  EXPECT_EQ(Localise::LanguageID, "");
  EXPECT_EQ(Localise::Level, "LEVEL");
  EXPECT_EQ(Localise::Survival, "SURVIVAL\nMODE");
  EXPECT_EQ(Localise::NoThanks, "No Thanks");
}

TEST_F(LocaleFixture, ImagesTheSceneLeavesOutAreSkipped) {
  // Survival shows no title; only its wave-complete art is wired.
  Write("scenes/First.json", R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "WaveCompleteImage", "components": [{"type": "Image", "sprite": "Start"}]}]},
    {"name": "Localise", "components": [{"type": "Localise", "WaveCompleteImage": "Canvas/WaveCompleteImage",
      "WaveCompleteSprite": ["Wave0", "Wave1", "Wave2", "Wave3", "Wave4", "Wave5", "Wave6"]}]}]})");
  Play("First", "ja");
  // Japanese takes entry 5. The six images the component does not mention are passed over without
  // an error.
  EXPECT_EQ(SpriteOf("WaveCompleteImage"), "Wave5");
  EXPECT_EQ(Localise::Wave, "ウェーブ");
  EXPECT_TRUE(harness_->engine().Errors().empty());
}

TEST_F(LocaleFixture, ShortSpriteListIsReportedAndTheRestStillSwapped) {
  Write("scenes/First.json", R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "TapToPlay", "components": [{"type": "Image", "sprite": "Start"}]},
      {"name": "Unlucky", "components": [{"type": "Image", "sprite": "Start"}]}]},
    {"name": "Localise", "components": [{"type": "Localise",
      "TapToPlay": "Canvas/TapToPlay", "TapToPlayLocals": ["Tap0", "Tap1"],
      "Unlucky": "Canvas/Unlucky", "UnluckyLocals": ["Unlucky0", "Unlucky1", "Unlucky2", "Unlucky3", "Unlucky4", "Unlucky5", "Unlucky6"]}]}]})");
  Play("First", "ko");
  // Korean needs entry 6 and this list ends at 1, so the image keeps the scene's sprite. The
  // failure stops neither the next image nor the texts.
  EXPECT_EQ(SpriteOf("TapToPlay"), "Start");
  EXPECT_EQ(SpriteOf("Unlucky"), "Unlucky6");
  EXPECT_EQ(Localise::Level, "수평");
  const auto& errors = harness_->engine().Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("TapToPlayLocals has no entry 6"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace rc::test
