// The upgrade panel as the main scene builds it: every reference of the shop is wired, each
// buy button reaches its own upgrade, and the row leaves with the bottom panel at tap-to-play.
#include <gtest/gtest.h>

#include <string>

#include "level/SavedProgress.h"
#include "platform/harness.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "shop/UpGradeManager.h"

namespace rc {
namespace {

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
  EXPECT_TRUE(h.engine().Errors().empty()) << h.engine().Errors().front();
  EXPECT_TRUE(shop->BuySpeedButton && shop->BuyPowerButton && shop->BuyEarningButton);
  EXPECT_TRUE(shop->SpeedLevel && shop->SpeedPrice && shop->PowerLevel && shop->PowerPrice && shop->EarningLevel &&
              shop->EarningPrice);
  EXPECT_TRUE(shop->SpeedVideoIcon && shop->PowerVideoIcon && shop->EarningVideoIcon);
  EXPECT_NE(shop->ButtonOn, shop->ButtonOff);
  EXPECT_NE(shop->FreeColor, shop->ButtonOn);
}

TEST(UpgradePanel, EachButtonBuysItsOwnUpgrade) {
  struct Case {
    const char* button;
    std::string_view priceKey;
    float priceAfter;
  };
  const Case cases[] = {{"BuySpeedButton", Keys::SpeedPrice, 160},
                        {"BuyPowerButton", Keys::PowerPrice, 170},
                        {"BuyEarningButton", Keys::EanrningPrice, 185}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Harness h(MainScene(100));
    h.Frames(2);
    ASSERT_TRUE(h.ClickButton(c.button));
    h.Frame();
    EXPECT_EQ(Prefs::GetFloat(Keys::Coins), 20);
    EXPECT_EQ(Prefs::GetFloat(c.priceKey), c.priceAfter);
  }
}

TEST(UpgradePanel, TheRowLeavesTheScreenWithTheBottomPanelAtTapToPlay) {
  Harness h(MainScene(100));
  h.Frames(2);
  GameObject* row = h.Find("Canvas/BottomPanel/UpgradePanel/BuySpeedButton");
  ASSERT_NE(row, nullptr);
  UiRect before;
  ASSERT_TRUE(UI::ScreenRect(*row, &before));
  EXPECT_GT(before.min.y, 0) << "on screen before play";
  h.Tap({Screen::Width() * 0.5f, Screen::Height() * 0.55f});
  h.Seconds(1.5f);
  UiRect after;
  bool shown = UI::ScreenRect(*row, &after);
  EXPECT_TRUE(!shown || after.max.y <= 0) << "still on screen at y " << after.max.y;
}

}  // namespace
}  // namespace rc
