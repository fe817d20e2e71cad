// The upgrade panel as the main scene builds it: every reference of the shop is wired, each
// buy button reaches its own upgrade, and the row leaves with the bottom panel at tap-to-play.
#include <gtest/gtest.h>

#include <string>

#include "level/SavedProgress.h"
#include "platform/harness.h"
#include "platform/prefs.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "shop/UpGradeManager.h"

namespace rc {
namespace {

// Launch options shared by the tests below. The balance is in place before the scene starts, so a
// test picks what the player can afford through `coins` alone.
Harness::Options MainScene(float coins) {
  Harness::Options o;
  o.scene = "MainMode";
  // Past the first play, whose start hides the bottom panel.
  o.setInts = {{std::string(Keys::FirstPlay), 1}};
  o.setFloats = {{std::string(Keys::Coins), coins}};
  return o;
}

TEST(UpgradePanel, EveryReferenceOfTheShopIsWired) {
  Harness h(MainScene(0));
  h.Frame();
  auto* shop = FindObjectOfType<UpGradeManager>();
  ASSERT_NE(shop, nullptr);
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(h.engine().Errors().empty()) << h.engine().Errors().front();
  EXPECT_TRUE(shop->BuySpeedButton && shop->BuyPowerButton && shop->BuyEarningButton);
  EXPECT_TRUE(shop->SpeedLevel && shop->SpeedPrice && shop->PowerLevel && shop->PowerPrice && shop->EarningLevel &&
              shop->EarningPrice);
  EXPECT_TRUE(shop->SpeedVideoIcon && shop->PowerVideoIcon && shop->EarningVideoIcon);
  // Colours left at one common default would compare equal, so a difference shows that at least
  // one of each pair was set.
  EXPECT_NE(shop->ButtonOn, shop->ButtonOff);
  EXPECT_NE(shop->FreeColor, shop->ButtonOn);
}

TEST(UpgradePanel, EachButtonBuysItsOwnUpgrade) {
  // The labels show the new level and price once bought, and only the bought row's change.
  struct Case {
    const char* button;
    std::string_view priceKey;
    float priceAfter;
    // Pointers to members let one loop read the labels of whichever row a case names, on the shop
    // object of that case's own game.
    Ref<Text> UpGradeManager::*levelLabel;
    const char* levelBefore;
    const char* levelAfter;
    Ref<Text> UpGradeManager::*priceLabel;
  };
  // All three rows start at a price of 80, so the coins left can't tell them apart. The next price
  // can: 160, 170 or 185 shows which upgrade the button reached.
  const Case cases[] = {{"BuySpeedButton", Keys::SpeedPrice, 160, &UpGradeManager::SpeedLevel, "LEVEL 1", "LEVEL 2",
                         &UpGradeManager::SpeedPrice},
                        {"BuyPowerButton", Keys::PowerPrice, 170, &UpGradeManager::PowerLevel, "LEVEL 1", "LEVEL 2",
                         &UpGradeManager::PowerPrice},
                        {"BuyEarningButton", Keys::EanrningPrice, 185, &UpGradeManager::EarningLevel, "x 1.0", "x 1.1",
                         &UpGradeManager::EarningPrice}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // A new game per case: 100 coins cover one purchase at 80 and leave 20, and the "before"
    // labels hold only if no earlier case's purchase carries over.
    Harness h(MainScene(100));
    h.Frames(2);
    auto* shop = FindObjectOfType<UpGradeManager>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ((shop->*c.levelLabel)->GetText(), c.levelBefore);
    EXPECT_EQ((shop->*c.priceLabel)->GetText(), "80");
    ASSERT_TRUE(h.ClickButton(c.button));
    h.Frame();
    EXPECT_EQ(Prefs::GetFloat(Keys::Coins), 20);
    EXPECT_EQ(Prefs::GetFloat(c.priceKey), c.priceAfter);
    EXPECT_EQ((shop->*c.levelLabel)->GetText(), c.levelAfter);
    EXPECT_EQ((shop->*c.priceLabel)->GetText(), Format::FromFloat(c.priceAfter));
    for (const Case& other : cases) {
      // Cases are compared by address, which works because both loops take references into the
      // same array. The bought row is skipped as its price has moved on from 80.
      if (&other == &c) continue;
      EXPECT_EQ((shop->*other.priceLabel)->GetText(), "80") << other.button;
    }
  }
}

TEST(UpgradePanel, TheRowLeavesTheScreenWithTheBottomPanelAtTapToPlay) {
  Harness h(MainScene(100));
  h.Frames(2);
  GameObject* row = h.Find("Canvas/BottomPanel/UpgradePanel/BuySpeedButton");
  ASSERT_NE(row, nullptr);
  UiRect before;
  ASSERT_TRUE(UI::ScreenRect(*row, &before));
  // Screen y grows upwards from the bottom edge, so a positive min.y puts the whole button above
  // that edge.
  EXPECT_GT(before.min.y, 0) << "on screen before play";
  h.Tap({Screen::Width() * 0.5f, Screen::Height() * 0.55f});
  h.Seconds(1.5f);
  UiRect after;
  bool shown = UI::ScreenRect(*row, &after);
  // Gone means either no rectangle at all or one whose top is at or below the screen's bottom
  // edge. `after` is judged only when ScreenRect returned true.
  EXPECT_TRUE(!shown || after.max.y <= 0) << "still on screen at y " << after.max.y;
}

}  // namespace
}  // namespace rc
