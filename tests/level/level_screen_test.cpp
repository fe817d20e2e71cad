// The shipped level screen stays readable while it plays: nothing that is meant to be read is
// left under or over something else.
#include <gtest/gtest.h>

#include "level/GameManager.h"
#include "level/LevelGoal.h"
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

// The goal card: what the level asks is on screen before the first tap and through the opening
// flight, and gone once the player is playing.
struct GoalCase {
  const char* name;
  int progress, stage;
  bool bonus;
  const char* criminals;  // the count the card shows ("" when it shows the car's pay instead)
  const char* rockets;
};

class LevelGoalCard : public ::testing::TestWithParam<GoalCase> {};

TEST_P(LevelGoalCard, SaysWhatTheLevelAsksUntilPlayIsUnderWay) {
  const GoalCase& c = GetParam();
  Harness h(Stage(c.progress, c.stage));
  h.Seconds(0.5f);
  ASSERT_TRUE(h.Find("Canvas/GoalCard")->ActiveInHierarchy());
  EXPECT_GT(Alpha(h, "Canvas/GoalCard"), 0.99f) << "readable on the title screen";
  EXPECT_EQ(h.Find("Canvas/GoalCard/Criminals")->ActiveSelf(), !c.bonus);
  EXPECT_EQ(h.Find("Canvas/GoalCard/Bonus")->ActiveSelf(), c.bonus);
  if (!c.bonus) {
    EXPECT_EQ(h.Get<Text>("Canvas/GoalCard/Criminals/Count")->text, c.criminals);
  }
  EXPECT_EQ(h.Get<Text>("Canvas/GoalCard/Rockets/Count")->text, c.rockets);

  h.Tap({270, 300});
  h.Seconds(0.9f);
  EXPECT_GT(Alpha(h, "Canvas/GoalCard"), 0.99f) << "still there while the camera flies in";
  h.Seconds(2);
  EXPECT_FALSE(h.Find("Canvas/GoalCard")->ActiveInHierarchy()) << "out of the way once playing";
}

// World 1: stage 1 has 3 criminals (6 + 3 / 4 rockets), stage 6 has 16 (6 + 4), stage 4 is the
// bonus stage with its 3 rockets.
INSTANTIATE_TEST_SUITE_P(Stages, LevelGoalCard,
                         ::testing::Values(GoalCase{"FirstStage", 1, 1, false, "\u00d73", "\u00d76"},
                                           GoalCase{"Crowd", 6, 6, false, "\u00d716", "\u00d710"},
                                           GoalCase{"BonusStage", 4, 4, true, "", "\u00d73"}),
                         [](const ::testing::TestParamInfo<GoalCase>& i) { return std::string(i.param.name); });

TEST(LevelScreen, ATapDuringTheOpeningFlightIsAnsweredByTheGoalCard) {
  Harness h(Stage(1, 1));
  h.Seconds(0.3f);
  h.Tap({270, 300});
  auto* goal = h.Get<LevelGoal>("Canvas/GoalCard");
  ASSERT_NE(goal, nullptr);
  EXPECT_LT(goal->SincePulse(), 0) << "the tap that starts play is not a lost tap";
  h.Seconds(0.4f);
  h.Tap({200, 400});
  EXPECT_GE(goal->SincePulse(), 0);
  EXPECT_GT(h.Find("Canvas/GoalCard")->LocalScale().x, 1.05f) << "the card swells to answer it";
  h.Seconds(0.5f);
  EXPECT_FLOAT_EQ(h.Find("Canvas/GoalCard")->LocalScale().x, 1.0f);

  // Once the controls are on, the first touch is the player at work: the card steps aside.
  h.Seconds(0.3f);
  ASSERT_TRUE(h.Find("Canvas/GoalCard")->ActiveInHierarchy());
  h.Press({200, 300});
  h.Seconds(0.5f);
  EXPECT_FALSE(h.Find("Canvas/GoalCard")->ActiveInHierarchy());
}

}  // namespace
}  // namespace rc
