// The power-up offers of the shipped level screen, played from boot with the local ad service:
// when each offer goes up, what its video pays, and how the timed rewards run out. The stages
// used here keep their criminals far out of reach, so that no shot of a test ends its level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "aim/ShootController.h"
#include "level/GameManager.h"
#include "level/ProgressionManager.h"
#include "platform/ads.h"
#include "platform/assets.h"
#include "platform/harness.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "rockets/RocketController.h"
#include "support/content_fixture.h"

namespace rc::test {
namespace {

class PowerUpOffers : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    CopyGameContent();
    for (const char* sub : {"scenes", "levels"})
      std::filesystem::copy(std::filesystem::path(RUBBLE_CONTENT_DIR) / sub, dir_ / sub,
                            std::filesystem::copy_options::recursive |
                                std::filesystem::copy_options::overwrite_existing);
    // Stage 1 gives 6 rockets and stage 6 gives 10, as the shipped stages do.
    WriteFarStage(1, 3);
    WriteFarStage(6, 16);
  }

  /// A stage whose `criminals` stand far beyond the city, where no rocket reaches them.
  void WriteFarStage(int stage, int criminals) {
    std::string men;
    for (int i = 0; i < criminals; ++i)
      men += std::string(i ? "," : "") + R"({"variant": "Criminal", "at": [)" + std::to_string(40 + 3 * i) + ", 140]}";
    Write("levels/World1Stage" + std::to_string(stage) + ".json", R"({"criminals": [)" + men + "]}");
  }

  /// Boots into stage `stage` of world 1 and plays until its rocket count is set; with `video`
  /// the ad service has a rewarded video loaded by then, without it every load fails.
  Harness& Boot(int stage, uint64_t seed = 1, bool video = true) {
    Harness::Options o;
    o.seed = seed;
    o.setInts = {{"SubProgress", stage}, {"Progress", stage}, {"WorldNumber", 1}, {"FirstPlay", 1}};
    Harness& h = Start("Boot", o);
    if (!video) Ads::Scripted().rewarded.fill = false;
    EXPECT_TRUE(h.RunUntil([] { return Scenes::ActiveName() == "MainMode" && GameManager::RocketsLeft != 99; }, 900));
    h.Frames(30);  // the video finishes loading
    EXPECT_EQ(AdsManager::RewardVideoIsLoaded, video);
    return h;
  }

  /// Boots stage 6 with the first seed whose coin flip offers `button`.
  Harness& BootWithOffer(const std::string& button) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      Harness& h = Boot(6, seed);
      if (Shown(button)) return h;
    }
    ADD_FAILURE() << "no seed offered " << button;
    return *harness_;
  }

  GameManager& Controller() { return *harness_->Get<GameManager>("GameManager"); }
  ProgressionManager& Offers() { return *harness_->Get<ProgressionManager>("ProgressionManager"); }
  bool Shown(const std::string& name) {
    GameObject* o = harness_->Find(name);
    return o && o->ActiveInHierarchy();
  }
  bool TimedOfferShown() { return Shown("FrenzyButton") || Shown("ClusterButton"); }

  /// Presses an offer and plays its video to the reward.
  void Take(const std::string& button) {
    ASSERT_TRUE(harness_->ClickButton(button)) << button;
    ASSERT_TRUE(harness_->RunUntil([] { return Ads::FullScreenAdOpen(); }, 10));
    ASSERT_TRUE(harness_->RunUntil([] { return !Ads::FullScreenAdOpen(); }, 60));
    harness_->Frames(2);
  }

  void TapToPlay() {
    harness_->Tap({270, 480});
    ASSERT_TRUE(
        harness_->RunUntil([&] { return harness_->Get<ShootController>("Main Camera")->IsActiveAndEnabled(); }, 600));
    harness_->Frame();  // its first frame, where it reads the rapid-fire flag
  }

  int RocketsSpawned() {
    int n = 0;
    harness_->engine().VisitObjects([&](GameObject& o) {
      if (o.GetComponent<RocketController>()) ++n;
      return true;
    });
    return n;
  }

  /// One press, drag and release in the middle of the screen; returns the rockets it fired.
  int Shoot() {
    const int before = RocketsSpawned();
    harness_->Press({270, 420});
    harness_->Frame();
    harness_->Move({280, 440});
    harness_->Frames(2);
    harness_->Release();
    harness_->Frame();
    const int fired = RocketsSpawned() - before;
    EXPECT_TRUE(
        harness_->RunUntil([] { return CountActiveWithTag("Rocket") == 0 && !ShootController::RocketInPlay; }, 600));
    return fired;
  }

  std::string RocketIcon() {
    const SpriteRef& s = harness_->Get<Image>("Canvas/TopPanel/RocketIcon")->GetSprite();
    return s ? s->name : "";
  }
  bool IconShines() { return harness_->Get<ShineEffect>("Canvas/TopPanel/RocketIcon")->Shining(); }

  std::string AnalyticsLog() {
    std::ifstream in(std::filesystem::path(harness_->DataDir()) / "analytics.jsonl");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(PowerUpOffers, TheThreeWayOrClusterOfferNeedsExactlyTenRocketsAVideoAndAStageThatIsNotTheBonus) {
  struct Case {
    const char* what;
    int stage;
    bool video;
    std::vector<int> counts;  // rocket counts set one frame after another
    bool offered;
  };
  const Case cases[] = {
      {"set to 10 with a video", 1, true, {10}, true}, {"set to 10 without a video", 1, false, {10}, false},
      {"starting at 9", 1, true, {9, 9, 8}, false},    {"jumping over 10", 1, true, {11, 9}, false},
      {"on the bonus stage", 4, true, {10}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness& h = Boot(c.stage, 1, c.video);
    ASSERT_FALSE(TimedOfferShown());
    bool seen = false;
    for (int count : c.counts) {
      GameManager::RocketsLeft = count;
      h.Frame();
      if (count == 10 && c.offered) {
        EXPECT_TRUE(TimedOfferShown()) << "not in the next frame";
      }
      seen = seen || TimedOfferShown();
    }
    h.Seconds(1.0f);
    seen = seen || TimedOfferShown();
    EXPECT_EQ(seen, c.offered);
    EXPECT_EQ(ProgressionManager::ShowFrenzyButton || ProgressionManager::ShowClusterButton, c.offered);
  }
}

TEST_F(PowerUpOffers, TheThreeWayRewardFiresThreeShotsOfThreeThenTheIconReturns) {
  // A level of 16 criminals starts at the offer's 10 rockets, so the offer is up on the start
  // screen and a player takes it before the first tap.
  Harness& h = BootWithOffer("FrenzyButton");
  ASSERT_EQ(GameManager::RocketsLeft, 10);
  Take("FrenzyButton");
  EXPECT_TRUE(Offers().FrenzyActive);
  EXPECT_EQ(Offers().FrenzyRocketsLeft, 10);
  EXPECT_FALSE(ProgressionManager::ShowFrenzyButton);
  EXPECT_EQ(RocketIcon(), "RocketIconTriple");
  EXPECT_TRUE(IconShines());
  EXPECT_NE(AnalyticsLog().find("RV - 3 way Rocket"), std::string::npos);
  h.Seconds(1.2f);
  EXPECT_FALSE(Shown("FrenzyButton")) << "a taken offer leaves the screen";

  TapToPlay();
  for (int left : {10, 9, 8}) {
    SCOPED_TRACE(left);
    ASSERT_EQ(GameManager::RocketsLeft, left);
    EXPECT_EQ(Shoot(), 3);
    EXPECT_EQ(GameManager::RocketsLeft, left - 1) << "a shot costs one rocket however many it fires";
  }
  EXPECT_FALSE(ShootController::FrenxyMode);
  EXPECT_FALSE(Offers().FrenzyActive);
  EXPECT_EQ(RocketIcon(), "IconRocket");
  EXPECT_FALSE(IconShines());
  EXPECT_EQ(Shoot(), 1);
}

TEST_F(PowerUpOffers, TheClusterRewardRunsForThreeShots) {
  Harness& h = BootWithOffer("ClusterButton");
  Take("ClusterButton");
  EXPECT_TRUE(ProgressionManager::ScatterActive);
  EXPECT_EQ(RocketIcon(), "RocketIconCluster");
  EXPECT_NE(AnalyticsLog().find("RV - Cluster Rocket"), std::string::npos);
  TapToPlay();
  for (int left : {10, 9}) {
    Shoot();
    EXPECT_TRUE(ProgressionManager::ScatterActive) << left;
  }
  Shoot();
  h.Frame();
  EXPECT_FALSE(ProgressionManager::ScatterActive);
  EXPECT_EQ(RocketIcon(), "IconRocket");
}

TEST_F(PowerUpOffers, AddFiveWaitsForTheTimedOfferToLeaveAndIsMadeOnce) {
  Harness& h = Boot(1);
  GameManager::RocketsLeft = 10;
  h.Frame();
  ASSERT_TRUE(TimedOfferShown());
  GameManager::RocketsLeft = 3;
  h.Seconds(1.0f);
  EXPECT_FALSE(Shown("AddFiveButton")) << "another offer is on screen";

  ASSERT_TRUE(h.RunUntil([&] { return !TimedOfferShown(); }, 60 * 8)) << "the timed offer's countdown never ended";
  h.Frame();
  EXPECT_TRUE(Shown("AddFiveButton"));
  ASSERT_TRUE(h.RunUntil([&] { return !Shown("AddFiveButton"); }, 60 * 8)) << "its countdown never ended";
  GameManager::RocketsLeft = 2;
  h.Seconds(1.0f);
  EXPECT_FALSE(Shown("AddFiveButton"));
  EXPECT_TRUE(Offers().AddFiveShown);
}

TEST_F(PowerUpOffers, NoOfferIsMadeOnTheBonusStage) {
  Harness& h = Boot(4);
  for (int count : {10, 3, 1}) {
    GameManager::RocketsLeft = count;
    h.Frames(10);
    EXPECT_FALSE(TimedOfferShown() || Shown("AddFiveButton")) << count;
  }
}

TEST_F(PowerUpOffers, AnAddFiveRewardAfterTheFailureTestAddsFiveAndTheLevelStaysLost) {
  Harness& h = Boot(1);
  TapToPlay();
  GameManager::RocketsLeft = 3;
  h.Frame();
  ASSERT_TRUE(Shown("AddFiveButton"));
  GameManager::RocketsLeft = 0;  // the last shots have gone
  h.Frame();
  ASSERT_EQ(Controller().LoseOnce, 1) << "the failure test has fired";
  Take("AddFiveButton");
  EXPECT_EQ(GameManager::RocketsLeft, 5);
  EXPECT_TRUE(ProgressionManager::AddFiveUsed);
  EXPECT_NE(AnalyticsLog().find("RV - Add 5 Rockets"), std::string::npos);
  h.Seconds(2.0f);
  EXPECT_TRUE(Shown("LosePanel"));
  EXPECT_FALSE(GameManager::LevelPassed);
  EXPECT_FALSE(Shown("WinPanel"));
  EXPECT_EQ(GameManager::RocketsLeft, 5);
}

TEST_F(PowerUpOffers, RapidFireTakenBeforeTheFirstTapRunsItsCountdownAndKeepsALaterAddFiveOnScreen) {
  Harness& h = Boot(1);
  ASSERT_TRUE(Shown("RapidFireButton")) << "offered on the start screen";
  Take("RapidFireButton");
  EXPECT_TRUE(ProgressionManager::RapidFireMode);
  EXPECT_TRUE(ProgressionManager::AddFiveUsed);
  EXPECT_NE(AnalyticsLog().find("RV - Rapid Fire"), std::string::npos);

  TapToPlay();
  EXPECT_TRUE(Shown("RapidCounter"));
  EXPECT_TRUE(h.Get<ShootController>("Main Camera")->AllowFastShooting);

  // The add-five button's countdown ends while the reward runs: it stays where it is.
  GameManager::RocketsLeft = 3;
  h.Frame();
  ASSERT_TRUE(Shown("AddFiveButton"));
  h.Seconds(8.0f);
  EXPECT_TRUE(Shown("AddFiveButton"));

  ASSERT_TRUE(h.RunUntil([] { return ShootController::CancelRapidFire; }, 60 * 31)) << "the countdown never ended";
  EXPECT_FALSE(ProgressionManager::RapidFireMode);
  h.Frame();
  EXPECT_FALSE(h.Get<ShootController>("Main Camera")->AllowFastShooting);
}

}  // namespace
}  // namespace rc::test
