// One main-mode level from its start to the next: placing the level, the rocket count, the
// first tap, and the ways a level ends.
#include <gtest/gtest.h>

#include "level/ProgressionManager.h"
#include "level_fixture.h"
#include "platform/input.h"

namespace rc::test {
namespace {

class LevelFlow : public LevelFixture {};

TEST_F(LevelFlow, AFreshInstallStartsAtLevelOneAndHidesTheBottomPanelOnce) {
  Harness& h = Play();
  h.Frame();
  for (auto key : {Keys::Progress, Keys::SubProgress, Keys::WorldNumber, Keys::SelectedRocket, Keys::FirstPlay})
    EXPECT_EQ(Prefs::GetInt(key), 1) << key;
  EXPECT_FALSE(Shown("Canvas/BottomPanel"));
  EXPECT_EQ(CountActiveWithTag("Criminal"), 3) << "world 1, stage 1 is placed";

  Scenes::Load(1);  // the next level start is not the first play
  h.Frame();
  h.Frame();
  EXPECT_TRUE(Shown("Canvas/BottomPanel"));
}

TEST_F(LevelFlow, RocketsAreCountedFromTheCriminalsAfterAShortWait) {
  // The expected counts follow 6 + criminals / 4 in whole numbers: 3 gives 6 + 0, 4 gives 6 + 1,
  // 11 gives 6 + 2 and 12 gives 6 + 3. The pairs 3 and 4, and 11 and 12, sit on either side of a
  // step, so a division that rounds up would fail.
  struct Case {
    int criminals, rockets;
  } cases[] = {{3, 6}, {4, 7}, {8, 8}, {11, 8}, {12, 9}};
  for (auto c : cases) {
    WriteStage(1, c.criminals);
    Harness& h = Play();
    h.Frame();
    EXPECT_EQ(GameManager::RocketsLeft, 99) << "the placeholder holds until the criminals are counted";
    h.Seconds(0.05f);
    EXPECT_EQ(GameManager::RocketsLeft, c.rockets) << c.criminals << " criminals";
  }
}

TEST_F(LevelFlow, TheBonusStageHasThreeRocketsAndNoCount) {
  Harness& h = Play({{"SubProgress", 4}});
  h.Frame();
  EXPECT_EQ(GameManager::RocketsLeft, 3);
  // Half a second is ten times the wait after which an ordinary stage has its count, so a late
  // recount would show here.
  h.Seconds(0.5f);
  EXPECT_EQ(GameManager::RocketsLeft, 3);
}

TEST_F(LevelFlow, TheFirstTouchStartsPlayButNotWithTheShopOpen) {
  Harness& h = Play();
  h.Frame();
  GameManager::ShopOpen = true;
  // Both taps land on the same point, so the shop flag alone decides whether play starts.
  h.Tap({270, 480});
  EXPECT_FALSE(GameManager::GameStarted);
  GameManager::ShopOpen = false;
  h.Tap({270, 480});
  EXPECT_TRUE(GameManager::GameStarted);
  EXPECT_EQ(Controller()->StartOnce, 1);
  EXPECT_FALSE(Shown("Canvas/TapToPlay"));
}

TEST_F(LevelFlow, BonusMessageShowsAtTapToPlayOnStageFour) {
  Harness& h = Play({{"SubProgress", 4}});
  h.Frame();
  EXPECT_FALSE(Shown("Canvas/Bonus"));
  h.Tap({100, 100});
  EXPECT_TRUE(Shown("Canvas/Bonus"));
}

TEST_F(LevelFlow, AWinShowsThePanelThenTheContinueButtonAndAdvancesTheLevel) {
  Harness& h = Play({{"Progress", 5}, {"SubProgress", 5}, {"WorldNumber", 1}});
  h.Seconds(0.1f);
  KillAll();
  h.Frame();
  EXPECT_TRUE(GameManager::LevelPassed);
  // With the frame above, this stops just short of the 3.5 seconds the panel waits; the 0.15 that
  // follows carries the clock past it, to about 3.55.
  h.Seconds(3.4f);
  EXPECT_FALSE(Shown("Canvas/WinPanel")) << "the panel waits 2.2 + 1.3 seconds";
  h.Seconds(0.15f);
  EXPECT_TRUE(Shown("Canvas/WinPanel"));
  EXPECT_EQ(Prefs::GetInt(Keys::Progress), 6);
  EXPECT_EQ(Prefs::GetInt(Keys::SubProgress), 6);
  EXPECT_EQ(Prefs::GetInt(Keys::ProgressColor), 1);
  EXPECT_FALSE(Shown("Canvas/WinPanel/ContinueButton"));
  h.Seconds(2.0f);
  EXPECT_TRUE(Shown("Canvas/WinPanel/ContinueButton"));
}

TEST_F(LevelFlow, RunningOutOfRocketsLosesAfterHalfASecond) {
  Harness& h = Play();
  h.Seconds(0.1f);
  GameManager::RocketsLeft = 0;
  h.Frame();
  // 0.45 seconds stays under the half-second wait and the further 0.1 brings it to about 0.55, so
  // the two checks pin the panel's opening between those times.
  h.Seconds(0.45f);
  EXPECT_FALSE(Shown("Canvas/LosePanel"));
  h.Seconds(0.1f);
  EXPECT_TRUE(Shown("Canvas/LosePanel"));
  EXPECT_EQ(Prefs::GetInt(Keys::Progress), 1) << "a failure changes no stored value";
  EXPECT_EQ(Prefs::GetInt(Keys::ProgressColor), 0);
}

// Both conditions are set before another frame runs, so the next frame finds no rockets and no
// criminals together and the win has to take precedence. Four seconds outlast both the 0.5 second
// wait for a loss and the 3.5 second wait for a win.
TEST_F(LevelFlow, AKillInTheSameFrameAsTheLastRocketWins) {
  Harness& h = Play();
  h.Seconds(0.1f);
  GameManager::RocketsLeft = 0;
  KillAll();
  h.Seconds(4.0f);
  EXPECT_TRUE(GameManager::LevelPassed);
  EXPECT_TRUE(Shown("Canvas/WinPanel"));
  EXPECT_FALSE(Shown("Canvas/LosePanel"));
}

TEST_F(LevelFlow, AKillWithinHalfASecondOfTheFailureTestStillWins) {
  Harness& h = Play();
  h.Seconds(0.1f);
  GameManager::RocketsLeft = 0;
  h.Frame();  // the failure test fires here
  h.Seconds(0.3f);
  KillAll();
  h.Seconds(4.0f);
  EXPECT_TRUE(Shown("Canvas/WinPanel"));
  EXPECT_FALSE(Shown("Canvas/LosePanel"));
}

TEST_F(LevelFlow, OnceTheFailurePanelIsUpTheLevelCannotBeWon) {
  Harness& h = Play();
  h.Seconds(0.1f);
  GameManager::RocketsLeft = 0;
  h.Seconds(0.6f);
  ASSERT_TRUE(Shown("Canvas/LosePanel"));
  KillAll();
  h.Seconds(4.0f);
  EXPECT_FALSE(Shown("Canvas/WinPanel"));
  EXPECT_EQ(Prefs::GetInt(Keys::Progress), 1);
}

TEST_F(LevelFlow, RestartReplaysTheSameLevelButNotAfterAWin) {
  Harness& h = Play({{"Progress", 2}, {"SubProgress", 2}});
  h.Seconds(0.1f);
  // With one criminal gone first, a count of 3 after the restart cannot be the old level left as
  // it was.
  KillOne();
  Controller()->RestartScene();
  h.Frame();
  h.Frame();
  EXPECT_EQ(CountActiveWithTag("Criminal"), 3) << "the level is placed afresh";
  KillAll();
  h.Frame();
  // The reference tests false once its object is destroyed, so finding it still set after the
  // second restart call shows that the scene was not reloaded.
  Ref<GameObject> controller = h.Find("Controller")->SelfRef();
  Controller()->RestartScene();
  h.Frame();
  EXPECT_TRUE(controller) << "a won level does not restart";
}

TEST_F(LevelFlow, TheBonusStageEndsAsAWinWhenItsRocketsAreSpent) {
  Harness& h = Play({{"Progress", 4}, {"SubProgress", 4}});
  h.Frame();
  GameManager::BankCarsHit = 2;
  GameManager::RocketsLeft = 0;
  h.Seconds(3.6f);
  EXPECT_TRUE(Shown("Canvas/WinPanel"));
  EXPECT_FALSE(Shown("Canvas/LosePanel"));
  EXPECT_EQ(Controller()->RewardCoins, 200) << "100 per car";
  EXPECT_EQ(h.Get<Text>("Canvas/WinPanel/Reward")->text, "+200");
  EXPECT_EQ(h.Get<Text>("Canvas/WinPanel/Reward3")->text, "+600");
}

TEST_F(LevelFlow, TimeBetweenInterCountsSecondsOfPlay) {
  Harness& h = Play({{"TimeBetweenInter", 10}});
  // The extra 0.05 carries the clock past the third whole second without coming near a fourth, so
  // 10 becomes 13.
  h.Seconds(3.05f);
  EXPECT_EQ(Prefs::GetInt(Keys::TimeBetweenInter), 13);
}

}  // namespace
}  // namespace rc::test
