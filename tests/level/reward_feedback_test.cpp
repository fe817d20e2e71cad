// Rewards shown where they happen, in the shipped main-mode scene: a kill pops its coins at the
// spot and the counter rolls up only as they land; one blast that takes several is called out;
// a bonus-stage wreck shows what it will pay; the win and failure panels have their own sounds.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "level/CoinCounter.h"
#include "level/GameManager.h"
#include "level/RewardFeedback.h"
#include "level/SavedProgress.h"
#include "locale/FeedbackTexts.h"
#include "platform/audio.h"
#include "platform/harness.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace rc::test {
namespace {

constexpr const char* kCounter = "Canvas/TopPanel/CoinCount/TotalCoinsText";

class RewardFeedbackTest : public ::testing::Test {
 protected:
  void Start(std::vector<std::pair<std::string, int>> ints, std::vector<std::pair<std::string, float>> floats,
             bool drawUi = true) {
    Harness::Options o;
    o.drawUi = drawUi;
    o.scene = "MainMode";
    o.setInts = std::move(ints);
    o.setFloats = std::move(floats);
    h_ = std::make_unique<Harness>(o);
    h_->Frames(5);
    h_->Tap({270, 480});
    h_->Seconds(1.5f);  // the opening flight
  }

  // A rocket's blast, dropped where it would have burst: the same blast code a shot runs.
  void BlastAt(Vec3 at) { ASSERT_NE(Instantiate(LoadTemplate("ExplosionBlast"), at, Identity()), nullptr); }

  RewardFeedback& Feedback() { return *h_->Get<RewardFeedback>("Canvas/RewardFeedback"); }
  CoinCounter& Counter() { return *h_->Get<CoinCounter>(kCounter); }
  std::string CounterText() { return h_->Get<Text>(kCounter)->text; }

  std::vector<Text*> PopsShown() {
    std::vector<Text*> out;
    for (const auto& c : h_->Find("Canvas/RewardFeedback/Pops")->Children())
      if (c->Name() == "RewardPop" && c->ActiveInHierarchy()) out.push_back(c->GetComponent<Text>());
    return out;
  }

  std::unique_ptr<Harness> h_;
};

TEST_F(RewardFeedbackTest, AKillPopsItsCoinsAndTheCounterRollsUpAsTheyLand) {
  struct Case {
    const char* name;
    float blastRadius;  // the power upgrade's stored radius
    bool several;       // the blast takes more than one criminal
  };
  // World 1, stage 1: criminals stand in groups, so a wide blast at the group takes several
  // and a tiny one only the one it is dropped on.
  for (Case c : {Case{"one kill", 0.3f, false}, Case{"one blast, several kills", 20.0f, true}}) {
    SCOPED_TRACE(c.name);
    Start({{"Progress", 1}, {"SubProgress", 1}, {"WorldNumber", 1}}, {{"Coins", 40}, {"BlastRadius", c.blastRadius}});
    ASSERT_EQ(CounterText(), "40");
    std::vector<GameObject*> criminals = FindGameObjectsWithTag("Criminal");
    ASSERT_GE(criminals.size(), 3u);
    const int before = static_cast<int>(criminals.size());
    BlastAt(criminals.front()->Position());
    h_->Frames(2);
    const int kills = before - CountActiveWithTag("Criminal");
    ASSERT_GE(kills, 1);
    EXPECT_EQ(kills >= 2, c.several) << kills << " kills";

    // Paid at once, shown where it happened, and held back from the counter while in the air.
    EXPECT_FLOAT_EQ(Prefs::GetFloat(Keys::Coins), 40.0f + kills);
    // One pop for the blast, with what all its kills paid; a coin flies for each kill.
    std::vector<Text*> pops = PopsShown();
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops.front()->text, "+" + std::to_string(kills));
    EXPECT_EQ(Feedback().CoinsInFlight(), kills);
    EXPECT_EQ(CounterText(), "40");

    GameObject* callout = h_->Find("Canvas/RewardFeedback/Callout");
    EXPECT_EQ(callout->ActiveInHierarchy(), c.several);
    if (c.several) {
      EXPECT_EQ(callout->GetComponent<Text>()->text, FeedbackTexts::KillsInOneBlast(kills));
    }

    // Well under a second to land, a moment more to roll up, with ticks on the way.
    ASSERT_TRUE(h_->RunUntil([&] { return Feedback().CoinsInFlight() == 0; }, 50));
    h_->Seconds(0.6f);
    EXPECT_EQ(CounterText(), std::to_string(40 + kills));
    EXPECT_GT(Counter().Ticks(), 0);
    h_->Seconds(1.0f);
    EXPECT_TRUE(PopsShown().empty()) << "pops go away by themselves";
    EXPECT_FALSE(callout->ActiveInHierarchy()) << "and so does the call-out";
  }
}

TEST_F(RewardFeedbackTest, SpendingShowsAtOnceAndAnEarningsFactorShowsItsFraction) {
  Start({{"Progress", 1}, {"SubProgress", 1}, {"WorldNumber", 1}}, {{"Coins", 500}, {"CoinLevel", 1.3f}});
  Prefs::SetFloat(Keys::Coins, 100);  // what a purchase does to the balance
  h_->Frame();
  EXPECT_EQ(CounterText(), "100");
  Prefs::SetFloat(Keys::BlastRadius, 0.3f);
  h_->Frame();
  BlastAt(FindGameObjectsWithTag("Criminal").front()->Position());
  h_->Frames(2);
  ASSERT_EQ(PopsShown().size(), 1u);
  EXPECT_EQ(PopsShown().front()->text, "+1.3");
  h_->Seconds(1.5f);
  EXPECT_EQ(CounterText(), "101");  // 101.3, shown the way the balance always was: rounded
}

TEST_F(RewardFeedbackTest, ARunThatDrawsNoUiMakesNoPopsButTheCounterStillCountsEveryWreck) {
  Start({{"Progress", 4}, {"SubProgress", 4}, {"WorldNumber", 1}}, {{"Coins", 40}}, false);
  ASSERT_TRUE(h_->RunUntil([] { return FindWithTag("Car") != nullptr; }, 600)) << "no car came";
  BlastAt(FindWithTag("Car")->Position());
  h_->Frames(2);
  ASSERT_EQ(GameManager::BankCarsHit, 1);
  EXPECT_TRUE(PopsShown().empty());
  EXPECT_EQ(Feedback().CoinsInFlight(), 0);
  EXPECT_FLOAT_EQ(Counter().Target(), 140);
}

TEST_F(RewardFeedbackTest, ABonusStageWreckShowsWhatItPaysAndTheCounterCountsIt) {
  Start({{"Progress", 4}, {"SubProgress", 4}, {"WorldNumber", 1}}, {{"Coins", 40}});
  ASSERT_TRUE(h_->RunUntil([] { return FindWithTag("Car") != nullptr; }, 600)) << "no car came";
  BlastAt(FindWithTag("Car")->Position());
  h_->Frames(2);
  ASSERT_EQ(GameManager::BankCarsHit, 1);
  std::vector<Text*> pops = PopsShown();
  ASSERT_EQ(pops.size(), 1u);
  EXPECT_EQ(pops.front()->text, "+100");
  EXPECT_GT(Feedback().CoinsInFlight(), 1) << "a wreck sends a handful of coins";
  h_->Seconds(1.5f);
  // The stage pays at its end; the counter already shows what the wreck earned.
  EXPECT_FLOAT_EQ(Prefs::GetFloat(Keys::Coins), 40.0f);
  EXPECT_EQ(CounterText(), "140");
  EXPECT_EQ(GameManager::RewardFor(4, 0, GameManager::BankCarsHit), 100);
}

TEST_F(RewardFeedbackTest, TheWinPanelHasItsFanfareAndTheFailurePanelItsSting) {
  struct Case {
    const char* name;
    bool win;
    const char* panel;
    const char* sound;
  };
  for (Case c :
       {Case{"win", true, "Canvas/WinPanel", "fanfare"}, Case{"give up", false, "Canvas/LosePanel", "sting"}}) {
    SCOPED_TRACE(c.name);
    Start({{"Progress", 1}, {"SubProgress", 1}, {"WorldNumber", 1}}, {{"BlastRadius", 20}});
    if (c.win) {
      for (int shot = 0; shot < 30 && CountActiveWithTag("Criminal") > 0; ++shot) {
        BlastAt(FindWithTag("Criminal")->Position());
        h_->Frames(3);
      }
      ASSERT_EQ(CountActiveWithTag("Criminal"), 0);
    } else {
      h_->Key("space", true);  // the player gives up the game
    }
    ASSERT_TRUE(h_->RunUntil([&] { return h_->Find(c.panel)->ActiveInHierarchy(); }, 400));
    EXPECT_EQ(Audio::VoicesOf(FindSound(c.sound)), 1);
    h_->Key("space", false);
  }
}

}  // namespace
}  // namespace rc::test
