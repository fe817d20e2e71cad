// What a win pays and what it changes: reward tiers, world advance and wrap, the interstitial
// and rate-prompt gates, and the triple reward.
#include <gtest/gtest.h>

#include <climits>

#include "level_fixture.h"
#include "locale/Localise.h"
#include "platform/rate_prompt.h"

namespace rc::test {
namespace {

class LevelRewards : public LevelFixture {
 protected:
  /// Wins the level at once and runs until the win panel's numbers are set.
  void Win(Harness& h) {
    h.Seconds(0.1f);
    KillAll();
    h.Seconds(3.6f);
  }
};

TEST_F(LevelRewards, RewardFollowsTheRocketsLeft) {
  struct Case {
    int rockets, coins;
  } cases[] = {{0, 50}, {3, 50}, {4, 100}, {7, 100}, {8, 125}, {10, 125}, {11, 200}, {20, 200}};
  for (auto c : cases) {
    Harness& h = Play({{"Progress", 5}, {"SubProgress", 2}}, {{"Coins", 10}});
    h.Seconds(0.1f);
    GameManager::RocketsLeft = c.rockets;
    KillAll();
    h.Seconds(3.6f);
    EXPECT_EQ(Controller()->RewardCoins, c.coins) << c.rockets << " rockets";
    h.Seconds(2.0f);
    Controller()->ContinueToNextLevel();
    EXPECT_FLOAT_EQ(Prefs::GetFloat(Keys::Coins), 10.0f + c.coins);
    h.Frame();
    EXPECT_EQ(Prefs::GetInt(Keys::SubProgress), 3) << "the reload plays the next stage";
  }
}

TEST_F(LevelRewards, TheLastStageOfAWorldUnlocksTheNextAndTheLastWrapsToTheFirst) {
  struct Case {
    int world;
    const std::string* text;
    int picture;
    int nextWorld;
  } cases[] = {{1, &Localise::ParisUnlocked, 0, 2},
               {3, &Localise::NewYorkUnlocked, 2, 4},
               {8, &Localise::SuburbsUnlocked, 7, 1}};
  for (auto c : cases) {
    Harness& h = Play({{"Progress", 56}, {"SubProgress", 7}, {"WorldNumber", c.world}});
    Win(h);
    EXPECT_TRUE(Shown("Canvas/Unlock"));
    EXPECT_FALSE(Shown("Canvas/CoinCount"));
    EXPECT_FALSE(Shown("Canvas/StageBar"));
    EXPECT_EQ(h.Get<Text>("Canvas/Unlock/Text")->text, *c.text);
    for (const char* icon : {"Canvas/Unlock/Icon0", "Canvas/Unlock/Icon1"}) {
      ASSERT_TRUE(h.Get<Image>(icon)->sprite);
      EXPECT_EQ(h.Get<Image>(icon)->sprite->name, "World" + std::to_string(c.picture));
    }
    EXPECT_EQ(Prefs::GetInt(Keys::WorldNumber), c.nextWorld);
    EXPECT_EQ(Prefs::GetInt(Keys::SubProgress), 1);
    EXPECT_EQ(Prefs::GetInt(Keys::Progress), 57);
  }
}

TEST_F(LevelRewards, StoredCountersAtTheTopOfTheirRangeDoNotWrap) {
  // The store may hold anything; a counter that wrapped would turn negative.
  struct Case {
    const char* key;
    bool win;  // counted by a win, or by the second timer of play
  } cases[] = {{"Progress", true}, {"ProgressColor", true}, {"TimeBetweenInter", false}};
  for (auto c : cases) {
    Harness& h = Play({{"Progress", 5}, {"SubProgress", 2}, {c.key, INT_MAX}});
    if (c.win) {
      Win(h);
    } else {
      h.Seconds(1.5f);
    }
    EXPECT_EQ(Prefs::GetInt(c.key), INT_MAX) << c.key;
  }
}

TEST_F(LevelRewards, AStraightRunThroughAllWorldsEndsAtLevelFiftySevenInWorldOne) {
  Harness& h = Play();
  for (int level = 1; level <= 56; ++level) {
    if (Prefs::GetInt(Keys::SubProgress) == 4) {
      h.Frame();
      GameManager::RocketsLeft = 0;  // the bonus stage ends when its rockets are spent
      h.Seconds(3.6f);
    } else {
      Win(h);
    }
    ASSERT_TRUE(Shown("Canvas/WinPanel")) << "level " << level;
    Controller()->ContinueToNextLevel();
    h.Frame();
  }
  EXPECT_EQ(Prefs::GetInt(Keys::Progress), 57);
  EXPECT_EQ(Prefs::GetInt(Keys::WorldNumber), 1);
  EXPECT_EQ(Prefs::GetInt(Keys::SubProgress), 1);
  EXPECT_EQ(Prefs::GetInt(Keys::ProgressColor), 56);
}

TEST_F(LevelRewards, InterstitialAndRatePromptGates) {
  struct Case {
    int progress, atTheGate;  // "TimeBetweenInter" when the win routine looks at it
    bool interstitial, ratePrompt;
  } cases[] = {{2, 100, false, true}, {3, 29, false, false}, {3, 30, true, false}, {9, 45, true, false}};
  for (auto c : cases) {
    AdsManager::ShowFSAd = false;
    int promptsBefore = RatePrompt::ShownCount();
    // The level counts two more seconds during the 2.2 s before the gate.
    Harness& h = Play({{"Progress", c.progress}, {"SubProgress", 2}, {"TimeBetweenInter", c.atTheGate - 2}});
    h.Frame();  // the level is placed
    KillAll();
    h.Seconds(2.25f);
    EXPECT_EQ(AdsManager::ShowFSAd, c.interstitial) << c.progress << "/" << c.atTheGate;
    if (c.interstitial) {
      EXPECT_EQ(Prefs::GetInt(Keys::TimeBetweenInter), 0);
    }
    EXPECT_EQ(RatePrompt::ShownCount() > promptsBefore, c.ratePrompt) << c.progress;
  }
}

TEST_F(LevelRewards, TheTripleRewardReplacesThePlainOne) {
  Harness& h = Play({{"Progress", 5}, {"SubProgress", 2}}, {{"Coins", 10}});
  h.Seconds(0.1f);
  GameManager::RocketsLeft = 11;
  Win(h);
  ASSERT_EQ(Controller()->RewardCoins, 200);
  AdsManager::RewardVideoIsLoaded = false;
  Controller()->TakeTimesByThree();
  EXPECT_FALSE(Controller()->AdCalledFromHere) << "no video loaded: the press does nothing";
  AdsManager::RewardVideoIsLoaded = true;
  Controller()->TakeTimesByThree();
  EXPECT_TRUE(AdsManager::ShowRewardedVideo);
  EXPECT_EQ(Controller()->WhichReward, "TimesThree");
  // The ad controller's answer, as it gives it after a video watched to the end.
  AdsManager::ShowRewardedVideo = false;
  AdsManager::VideoRewardEarned = true;
  h.Frame();
  EXPECT_FALSE(AdsManager::VideoRewardEarned);
  EXPECT_FLOAT_EQ(Prefs::GetFloat(Keys::Coins), 610.0f);
  h.Frames(3);
  EXPECT_FLOAT_EQ(Prefs::GetFloat(Keys::Coins), 610.0f) << "paid once, and the reload pays nothing more";
}

}  // namespace
}  // namespace rc::test
