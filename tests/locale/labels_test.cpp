/*
 * Checks the labels that follow Localise: which text a GetTextLocal label shows for its message
 * number, and which font size a GetSize label takes for the language. Each test writes a scene
 * whose labels stand before the Localise object, plays it for a given device language and reads
 * the Text components back. The language and texts are class-wide, so a label can briefly show
 * what an earlier run left behind, and the tests choose their frame counts with that in mind.
 */
#include <gtest/gtest.h>

#include <string>

#include "locale/GetSize.h"
#include "locale/GetTextLocal.h"
#include "locale/Localise.h"
#include "locale_fixture.h"

namespace rc::test {
namespace {

// --- labels that take their text from the table

struct MessageCase {
  int message;
  const char* device;
  const char* expected;
};

class LabelMessage : public LocaleFixture, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(LabelMessage, ShowsItsTextInTheChosenLanguage) {
  const MessageCase& c = GetParam();
  Write("scenes/First.json", ArtworkScene("", Label("Caption", R"({"type": "GetTextLocal", "WhichMessage": )" +
                                                                   std::to_string(c.message) + "}")));
  // The label starts before Localise has chosen a language, so one frame could still show the
  // earlier text; five leave room to catch up.
  Play("First", c.device, 5);
  EXPECT_EQ(TextOf("Caption")->GetText(), c.expected);
}

// The numbers are positions in the table behind Localise::TextAt: 0 is Level, 8 Seconds30, 12
// AirportUnlocked, 21 Survival, 22 SurvivalNoWrap, 25 RetryWave, 27 NoThanks.
INSTANTIATE_TEST_SUITE_P(Messages, LabelMessage,
                         ::testing::Values(MessageCase{0, "en", "LEVEL"}, MessageCase{21, "fr", "MODE DE\nSURVIE"},
                                           MessageCase{22, "ru", "ПРОГРАММНЫЙ РЕЖИМ"},
                                           MessageCase{12, "zh-Hant", "獎金等級"}, MessageCase{8, "ko", "30 초30 초"},
                                           MessageCase{27, "ja", "ありがとうございません"},
                                           MessageCase{25, "pt-BR", "Retry Wave?"}));

TEST_F(LocaleFixture, LabelThatStartsBeforeLocaliseCatchesUpWithinItsFirstFrames) {
  // The label comes first in the scene, so it starts first and sees the previous run's texts.
  Write("scenes/First.json", ArtworkScene("", Label("Caption", R"({"type": "GetTextLocal", "WhichMessage": 23})")));
  // This run leaves English in the class-wide texts and the next keeps it. One frame into the
  // second run Localise already holds the Chinese text while the label still reads "LOADING...".
  Play("First", "en");
  Play("First", "zh-Hans", 1, /*freshLaunch=*/false);
  ASSERT_EQ(Localise::Loading, "加载中…");
  EXPECT_EQ(TextOf("Caption")->GetText(), "LOADING...") << "the scene no longer shows the start-order case";
  harness_->Frames(3);
  EXPECT_EQ(TextOf("Caption")->GetText(), "加载中…");
}

TEST_F(LocaleFixture, LabelWithABadMessageOrNoTextIsReportedOnce) {
  // Number 28 is one past the last text, 27. The other two objects have a label component but no
  // Text to write to.
  struct Case {
    const char* object;
    const char* expectedError;
  } cases[] = {
      {R"({"name": "Caption", "components": [{"type": "Text", "text": "kept"}, {"type": "GetTextLocal", "WhichMessage": 28}]})",
       "WhichMessage 28 is not a text of the table"},
      {R"({"name": "Caption", "components": [{"type": "GetTextLocal", "WhichMessage": 3}]})",
       "GetTextLocal on \"Caption\": the object has no Text"},
      {R"({"name": "Caption", "components": [{"type": "GetSize"}]})",
       "GetSize on \"Caption\": the object has no Text"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expectedError);
    Write("scenes/First.json", ArtworkScene("", c.object));
    Play("First", "en", 5);
    const auto& errors = harness_->engine().Errors();
    // Reported once, not once per assignment.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"Caption\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.expectedError), std::string::npos) << errors[0];
    // Null in the two cases without a Text; in the first, the scene's own text must survive the
    // bad number.
    if (Text* t = TextOf("Caption")) {
      EXPECT_EQ(t->GetText(), "kept");
    }
  }
}

// --- font sizes by language

// Regular 50, SmallSize 40, SmallSize2 30, so every result names the size it came from.
std::string SizedLabels() {
  const char* sizes = R"("Regular": 50, "SmallSize": 40, "SmallSize2": 30)";
  // `flags` is pasted straight after the sizes, so it must be empty or start with a comma.
  auto label = [&](const char* name, const char* flags) {
    return LocaleFixture::Label(name, std::string(R"({"type": "GetSize", )") + sizes + flags + "}");
  };
  return label("Plain", "") + ", " + label("Play", R"(, "PlayButton": true)") + ", " +
         label("Retry", R"(, "TryAgain": true)") + ", " + label("Score", R"(, "FinalScore": true)") + ", " +
         label("RetryScore", R"(, "TryAgain": true, "FinalScore": true)") + ", " +
         label("PlayRetry", R"(, "PlayButton": true, "TryAgain": true)");
}

struct SizeCase {
  const char* device;
  // Expected sizes with no flag, PlayButton, TryAgain and FinalScore, in that order.
  int plain, play, retry, score;
};

class LabelSize : public LocaleFixture, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(LabelSize, FollowsTheFontSizeTable) {
  const SizeCase& c = GetParam();
  Write("scenes/First.json", ArtworkScene("", SizedLabels()));
  Play("First", c.device, 2);
  EXPECT_EQ(TextOf("Plain")->FontSize(), c.plain);
  EXPECT_EQ(TextOf("Play")->FontSize(), c.play);
  EXPECT_EQ(TextOf("Retry")->FontSize(), c.retry);
  EXPECT_EQ(TextOf("Score")->FontSize(), c.score);
  // With several flags the later rule wins: the final score over the try-again panel, the
  // try-again panel over the play button.
  EXPECT_EQ(TextOf("RetryScore")->FontSize(), c.score);
  // Only zh-Hant (50 against 40) and ja (50 against 30) can show this order; elsewhere both sizes
  // are equal.
  EXPECT_EQ(TextOf("PlayRetry")->FontSize(), c.retry);
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelSize,
                         ::testing::Values(SizeCase{"en", 50, 50, 50, 50}, SizeCase{"fr", 40, 50, 50, 40},
                                           SizeCase{"ru", 40, 50, 50, 30}, SizeCase{"zh-Hans", 50, 40, 40, 50},
                                           SizeCase{"zh-Hant", 50, 50, 40, 50}, SizeCase{"ja", 50, 50, 30, 40},
                                           SizeCase{"ko", 50, 50, 50, 50},
                                           // Language "en" with no ID sizes exactly like English.
                                           SizeCase{"pt-BR", 50, 50, 50, 50}));

TEST_F(LocaleFixture, SizesBeforeAnyLanguageIsChosenAndAfterOneIsChosenLater) {
  // The chooser is switched off, so the labels first see no language at all.
  std::string scene = ArtworkScene("", SizedLabels());
  // The search text is 19 characters long and matches the object, not its component, which begins
  // with "type".
  scene.replace(scene.find(R"({"name": "Localise")"), 19, R"({"name": "Localise", "active": false)");
  Write("scenes/First.json", scene);
  // The device says ru, but with Localise inactive no language is set: the plain label takes 40
  // and the flagged ones 50.
  Play("First", "ru", 2);
  EXPECT_EQ(TextOf("Plain")->FontSize(), 40);
  EXPECT_EQ(TextOf("Play")->FontSize(), 50);
  EXPECT_EQ(TextOf("Retry")->FontSize(), 50);
  EXPECT_EQ(TextOf("Score")->FontSize(), 50);

  // One frame after the late choice the score drops from 50 to 30, so sizes are not fixed when a
  // label starts.
  harness_->Find("Localise")->SetActive(true);
  harness_->Frames(1);
  ASSERT_EQ(Localise::Language, "ru");
  EXPECT_EQ(TextOf("Score")->FontSize(), 30);
}

}  // namespace
}  // namespace rc::test
