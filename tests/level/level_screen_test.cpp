// The shipped level screen stays readable while it plays: nothing that is meant to be read is
// left under or over something else.
#include <gtest/gtest.h>

#include "level/GameManager.h"
#include "platform/harness.h"
#include "platform/ui.h"

namespace rc {
namespace {

Harness::Options Stage(int progress, int stage) {
  Harness::Options o;
  o.scene = "MainMode";
  o.setInts = {{"Progress", progress}, {"SubProgress", stage}};
  return o;
}

// An element without a group of its own is drawn fully opaque.
float Alpha(Harness& h, const std::string& path) {
  auto* group = h.Get<CanvasGroup>(path);
  return group ? group->Alpha() : 1.0f;
}

TEST(LevelScreen, TheBonusBannerIsReadAtTheStartAndGoneBeforeAWinPanelCouldOpen) {
  Harness h(Stage(4, 4));
  h.Frames(2);
  h.Tap({270, 300});
  GameObject* banner = h.Find("Canvas/BonusMessage");
  ASSERT_TRUE(banner && banner->ActiveInHierarchy());
  h.Seconds(1);
  EXPECT_GT(Alpha(h, "Canvas/BonusMessage"), 0.9f);
  // The earliest win panel opens 3.5 s after the last kill, and no kill comes before the first
  // rocket has flown.
  h.Seconds(2.3f);
  EXPECT_EQ(Alpha(h, "Canvas/BonusMessage"), 0.0f);
}

TEST(LevelScreen, TheSettingsPanelDrawsOverTheTitleArt) {
  Harness h(Stage(1, 1));
  h.Frame();
  ASSERT_TRUE(h.ClickButton("SettingsButton"));
  h.Frame();
  GameObject* options = h.Find("Canvas/SettingsOptions");
  GameObject* title = h.Find("Canvas/TheTitle");
  ASSERT_TRUE(options && options->ActiveInHierarchy() && title && title->ActiveInHierarchy());
  UiRect a, b;
  ASSERT_TRUE(UI::ScreenRect(*options, &a) && UI::ScreenRect(*title, &b));
  ASSERT_TRUE(a.max.y > b.min.y && a.min.y < b.max.y) << "the two overlap, so the order matters";
  // A canvas draws its children in hierarchy order.
  EXPECT_GT(options->SiblingIndex(), title->SiblingIndex());
}

TEST(LevelScreen, TheWinPanelsCoinSitsClearOfTheReward) {
  Harness h(Stage(1, 1));
  h.Frame();
  h.Find("Canvas/WinPanel")->SetActive(true);
  h.Frame();
  UiRect coin, reward;
  ASSERT_TRUE(UI::ScreenRect(*h.Find("Canvas/WinPanel/RewardCoin"), &coin));
  ASSERT_TRUE(UI::ScreenRect(*h.Find("Canvas/WinPanel/CoinAwaredText"), &reward));
  ASSERT_EQ(h.Get<Text>("Canvas/WinPanel/CoinAwaredText")->alignment, "MiddleLeft")
      << "the reward's first character sits at its left edge";
  EXPECT_LE(coin.max.x, reward.min.x);
}

}  // namespace
}  // namespace rc
