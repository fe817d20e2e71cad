// The feedback texts exist in every language the game speaks, and the call-out takes its number.
#include <gtest/gtest.h>

#include "locale/FeedbackTexts.h"
#include "locale/Localise.h"

namespace rc::test {
namespace {

TEST(FeedbackTexts, EveryLanguageHasEveryTextAndTheCallOutItsNumber) {
  for (int l = 0; l < Localise::kLanguageCount; ++l) {
    const std::string code = Localise::CodeOf(static_cast<Localise::State>(l));
    SCOPED_TRACE(code);
    // Count closes the enum and serves as the loop bound, so an id added before it is checked too.
    for (int t = 0; t < static_cast<int>(FeedbackTexts::Id::Count); ++t)
      EXPECT_FALSE(FeedbackTexts::In(code, static_cast<FeedbackTexts::Id>(t)).empty());
    EXPECT_NE(FeedbackTexts::In(code, FeedbackTexts::Id::KillsInOneBlast).find("%d"), std::string::npos);
    // English is skipped because it would be compared with itself; elsewhere an equal text would
    // mean an untranslated one.
    if (code != "en") {
      EXPECT_NE(FeedbackTexts::In(code, FeedbackTexts::Id::NotEnoughCoins),
                FeedbackTexts::In("en", FeedbackTexts::Id::NotEnoughCoins));
    }
  }
  EXPECT_EQ(FeedbackTexts::In("de", FeedbackTexts::Id::NotEnoughCoins), "Not enough coins");
  // KillsInOneBlast takes no language argument and follows this shared field, so it must be set
  // before each call.
  Localise::Language = "ja";
  EXPECT_EQ(FeedbackTexts::KillsInOneBlast(3), "3人まとめて撃破！");
  Localise::Language = "en";
  EXPECT_EQ(FeedbackTexts::KillsInOneBlast(12), "12 IN ONE BLAST!");
}

}  // namespace
}  // namespace rc::test
