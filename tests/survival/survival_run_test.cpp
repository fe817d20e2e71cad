// The shipped survival scene, played headless: the first tap, waves cleared by real blasts and
// what they pay, the hostage reached and the replay for a video, the end of a run, and the ways
// in and out of the mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "level/GameManager.h"
#include "level/SavedProgress.h"
#include "platform/analytics.h"
#include "platform/anim.h"
#include "platform/harness.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "survival/ClimbingMan.h"
#include "survival/Hostage.h"
#include "survival/SurvivalSpawner.h"
#include "targets/CheckHit.h"

namespace rc {
namespace {

// Each test starts the scene with Play or Open, brings the run to the point it needs through
// StartWaveOne, ClearWave or LetTheZombiesThrough, and then checks panels, rockets and coins. The
// helpers build on each other: a wave can be cleared only once it is live, and the first one goes
// live only after the tap.
class SurvivalRun : public ::testing::Test {
 protected:
  // The given integers are stored before the launch, so the scene starts from them. Calling it
  // again within a test replaces the running game, and pointers into the old scene are then no
  // longer valid.
  Harness& Play(std::vector<std::pair<std::string, int>> ints = {}) {
    Harness::Options o;
    o.scene = "SurvivalMode";
    o.setInts = std::move(ints);
    h_ = std::make_unique<Harness>(o);
    return *h_;
  }

  Harness& Open(const std::string& scene) {
    Harness::Options o;
    o.scene = scene;
    h_ = std::make_unique<Harness>(o);
    return *h_;
  }

  // There is no null check, so this may be used only while the survival scene is loaded.
  SurvivalSpawner& Run() { return *h_->Get<SurvivalSpawner>("SurvivalSpawner"); }
  // An object that does not exist reads as not shown. A misspelt path would therefore satisfy an
  // EXPECT_FALSE, so check the path when changing one.
  bool Shown(const std::string& path) {
    GameObject* o = h_->Find(path);
    return o && o->ActiveInHierarchy();
  }
  std::string TextOf(const std::string& path) { return h_->Get<Text>(path)->text; }

  /// The first touch of the run, clear of every button.
  void TapToPlay() {
    h_->Frames(5);
    h_->Tap(Vec2(270, 430));
  }

  void StartWaveOne() {
    TapToPlay();
    // The wave is not made in the frame of the tap, so the helper waits for the gang to appear.
    ASSERT_TRUE(h_->RunUntil([&] { return Run().LiveGang() != nullptr; }, 10));
  }

  // The tag alone is not enough, because the criminal that is there all the time is counted among
  // the men as well. The climbing component picks out the zombies.
  std::vector<GameObject*> Zombies() {
    std::vector<GameObject*> out;
    for (GameObject* o : FindGameObjectsWithTag("Criminal"))
      if (o->GetComponent<ClimbingMan>()) out.push_back(o);
    return out;
  }

  /// A blast on every zombie of the wave, as the player's rockets would bring.
  void BlastEveryZombie() {
    // Zombies() returns its own list, so the loop does not depend on what the blasts do to the
    // scene. One blast per zombie, at its position, takes the wave however widely it is spread.
    for (GameObject* z : Zombies()) Instantiate(LoadTemplate("ExplosionBlast"), z->Position(), Identity());
    h_->Frame();
    ASSERT_TRUE(Zombies().empty());
  }

  /// Clears the wave and waits until the next one is under way.
  void ClearWave() {
    BlastEveryZombie();
    // The flag goes up at the clear and down again when the next wave is under way. Waiting just
    // for the second would succeed at once, since the flag is also down before the clear.
    ASSERT_TRUE(h_->RunUntil([&] { return Run().WaveCompleted; }, 5));
    ASSERT_TRUE(h_->RunUntil([&] { return !Run().WaveCompleted; }, 60 * 5));
  }

  /// Waits until a zombie of the live wave has reached the hostage (they run there on their own).
  void LetTheZombiesThrough() {
    ASSERT_TRUE(h_->RunUntil([&] { return SurvivalSpawner::HostageKilled; }, 60 * 40));
  }

  std::unique_ptr<Harness> h_;
};

TEST_F(SurvivalRun, TheFirstTapSendsWaveOneOnALaterFrameWithSixRockets) {
  Harness& h = Play();
  // The text after the check is evaluated only if it fails, so front() is not called on an empty
  // list.
  ASSERT_TRUE(h.engine().Errors().empty()) << h.engine().Errors().front();
  h.Frames(5);
  EXPECT_EQ(GameManager::RocketsLeft, 99) << "waiting: the out-of-rockets check cannot fire";
  EXPECT_GE(GameManager::MenLeftGlobal, 1);
  EXPECT_FALSE(Shown("Canvas/WaveBanner"));
  // Pressed and released by hand instead of with Tap, so that the frame between the two can be
  // examined.
  h.Press(Vec2(270, 430));
  h.Frame();
  ASSERT_TRUE(GameManager::GameStarted);
  EXPECT_EQ(Run().LiveGang(), nullptr) << "the wave is made on a later frame than the tap";
  EXPECT_NE(h.Find("BackUpCrim"), nullptr);
  h.Release();
  h.Frame();
  ASSERT_NE(Run().LiveGang(), nullptr);
  EXPECT_EQ(Run().LiveGang()->Name(), "ZombieGang1");
  EXPECT_EQ(GameManager::RocketsLeft, 6);
  EXPECT_TRUE(Shown("Canvas/WaveBanner"));
  EXPECT_EQ(TextOf("Canvas/WaveBanner/WaveText"), "WAVE 1");
  h.Frame();
  // Still there in the frame of the tap, and gone one frame after the wave was made.
  EXPECT_EQ(h.Find("BackUpCrim"), nullptr);
  // The zombies and the one criminal that is always there, so a dead wave reads 1.
  EXPECT_EQ(GameManager::MenLeftGlobal, static_cast<int>(Zombies().size()) + 1);
}

TEST_F(SurvivalRun, EachClearedWavePaysOnTimeAndTheSixthGangRepeatsWithOneLastInterstitial) {
  struct Wave {
    const char* gang;   // the template the wave was made from
    const char* coins;  // the cleared panel's lines
    const char* rockets;
    bool interstitial;  // asked for as the next wave is made
  };
  // The coins are five times the wave's number and the rockets five more than it, so wave 2 pays
  // 10 and 7. From the sixth on the gang and its pay stay the same. An interstitial follows waves
  // 3 and 6 and none after that.
  const Wave waves[] = {
      {"ZombieGang1", "+5", "+6", false},   {"ZombieGang2", "+10", "+7", false},  {"ZombieGang3", "+15", "+8", true},
      {"ZombieGang4", "+20", "+9", false},  {"ZombieGang5", "+25", "+10", false}, {"ZombieGang6", "+30", "+11", true},
      {"ZombieGang6", "+30", "+11", false}, {"ZombieGang6", "+30", "+11", false},
  };
  Harness& h = Play();
  StartWaveOne();
  for (int w = 0; w < 8; ++w) {
    SCOPED_TRACE("wave " + std::to_string(w + 1));
    const Wave& wave = waves[w];
    ASSERT_EQ(Run().LiveGang()->Name(), wave.gang);
    EXPECT_EQ(TextOf("Canvas/WaveBanner/WaveText"), "WAVE " + std::to_string(std::min(w + 1, 6)));
    // Rockets, coins and tally are noted before the blasts, so the payments can be measured as
    // differences.
    const int rockets = GameManager::RocketsLeft;
    const float coins = Prefs::GetFloat(Keys::Coins);
    const float tally = SurvivalSpawner::CoinTally;
    GameObject* gang = Run().LiveGang();

    BlastEveryZombie();
    // The kills pay at once and the clear pays later. Taking this difference now keeps the two
    // apart in the coin check below.
    const float blastCoins = Prefs::GetFloat(Keys::Coins) - coins;  // each kill pays its own
    ASSERT_TRUE(h.RunUntil([&] { return Run().WaveCompleted; }, 3));
    const double clearedAt = h.engine().Now();
    // Late enough for the panel to be up and still well before the payment at 2.5 s.
    h.Seconds(1.05f);
    EXPECT_TRUE(Shown("Canvas/WinWavePanel"));
    EXPECT_EQ(TextOf("Canvas/WinWavePanel/CoinsReward"), wave.coins);
    EXPECT_EQ(TextOf("Canvas/WinWavePanel/PlusRocketsText"), wave.rockets);
    EXPECT_EQ(GameManager::RocketsLeft, rockets) << "nothing is paid before 2.5 s";

    ASSERT_TRUE(h.RunUntil([&] { return GameManager::RocketsLeft != rockets; }, 120));
    EXPECT_NEAR(h.engine().Now() - clearedAt, 2.5, 0.03);
    // Skips the plus sign, so "+6" becomes 6.
    const int extra = std::stoi(wave.rockets + 1);
    const float paid = static_cast<float>(std::stoi(wave.coins + 1));
    EXPECT_EQ(GameManager::RocketsLeft, rockets + extra);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(Keys::Coins), coins + blastCoins + paid);
    // The tally grows by the clear's coins alone, without those from the kills.
    EXPECT_FLOAT_EQ(SurvivalSpawner::CoinTally, tally + paid);

    bool asked = false;
    ASSERT_TRUE(h.RunUntil(
        [&] {
          // The request is looked at in every frame and remembered, because it may be taken back
          // before the new gang appears.
          asked = asked || AdsManager::ShowFSAd;
          return Run().LiveGang() != nullptr && Run().LiveGang() != gang;
        },
        120));
    asked = asked || AdsManager::ShowFSAd;
    EXPECT_NEAR(h.engine().Now() - clearedAt, 3.5, 0.03);
    EXPECT_EQ(asked, wave.interstitial);
    // The count noted for the new wave already includes the rockets just paid.
    EXPECT_EQ(Run().RocketsAtWaveStart(), rockets + extra);
    ASSERT_TRUE(h.RunUntil([&] { return !Run().WaveCompleted; }, 30));
    // The last of three moments after a clear: the payment at 2.5 s, the new gang at 3.5 s, and
    // the completed flag going down at 3.7 s.
    EXPECT_NEAR(h.engine().Now() - clearedAt, 3.7, 0.03);
  }
}

TEST_F(SurvivalRun, TheSkyIndexRunsFromOneToNineteenAndWrapsAtAClear) {
  // The first pair tests the wrap at the top and the second an ordinary step up by one.
  for (auto [before, after] : {std::pair{19, 1}, std::pair{5, 6}}) {
    SCOPED_TRACE(before);
    Play({{std::string(Keys::WaveColor), before}});
    StartWaveOne();
    ClearWave();
    EXPECT_EQ(Prefs::GetInt(Keys::WaveColor), after);
  }
}

TEST_F(SurvivalRun, TheHostageReachedOffersOneReplayForAVideoAndThenEndsTheRun) {
  Harness& h = Play();
  StartWaveOne();
  // Wave 2 starts with 9 rockets: 3 left over from wave 1 and its 6.
  GameManager::RocketsLeft = 3;
  ClearWave();
  ASSERT_EQ(Run().WaveLevel, 2);
  ASSERT_EQ(GameManager::RocketsLeft, 9);
  // Kept so that the gang made for the replay can be told apart from the one that got through, as
  // both have the same name.
  GameObject* lostGang = Run().LiveGang();

  LetTheZombiesThrough();
  auto* reach = h.Find("HostageMiddle")->GetComponent<CapsuleCollider>();
  EXPECT_GT(reach->Radius(), 4.0f);
  EXPECT_TRUE(h.Find("HostageMiddle/Figure")->GetComponent<Animator>()->GetBool("Crouch"));
  // 1.1 s is just short of the offer, and the 0.2 s that follow carry the time to 1.3 s, just past
  // it.
  h.Seconds(1.1f);
  EXPECT_FALSE(Shown("Canvas/RunEnd/ReplayPanel")) << "the offer comes 1.2 s after the hostage is reached";
  h.Seconds(0.2f);
  ASSERT_TRUE(Shown("Canvas/RunEnd/ReplayPanel"));
  EXPECT_FALSE(Shown("Canvas/RunEnd/SurvivalLosePanel"));
  // The base of 25 plus the 5 coins for clearing wave 1. Wave 2 was not cleared and adds nothing.
  EXPECT_EQ(TextOf("Canvas/RunEnd/SurvivalLosePanel/CoinsRewardAmountText"), "+30");

  // Events are a running total, so it is the increase of one that matters.
  const int events = Analytics::EventCount();
  ASSERT_TRUE(h.ClickButton("ReplayThisWave"));
  ASSERT_TRUE(h.RunUntil([&] { return !Shown("Canvas/RunEnd/ReplayPanel"); }, 60 * 3)) << "the video pays";
  EXPECT_EQ(Analytics::EventCount(), events + 1);
  // No rocket was fired in this wave, so the replay turned 9 into 13, a gain of four.
  EXPECT_EQ(GameManager::RocketsLeft, 13);
  EXPECT_EQ(Run().WaveLevel, 2);
  ASSERT_NE(Run().LiveGang(), nullptr);
  EXPECT_NE(Run().LiveGang(), lostGang);
  EXPECT_EQ(Run().LiveGang()->Name(), "ZombieGang2");
  EXPECT_FLOAT_EQ(reach->Radius(), 4.0f);
  EXPECT_FALSE(SurvivalSpawner::HostageKilled);
  // Waits a moment so that a loss left over from before the replay would have time to show.
  h.Seconds(0.25f);
  EXPECT_FALSE(Run().RunOver());
  for (const char* who : {"HostageLeft", "HostageMiddle", "HostageRight"})
    EXPECT_FALSE(h.Find(std::string(who) + "/Figure")->GetComponent<Animator>()->GetBool("Crouch")) << who;

  // The second time there is no offer: the run is over.
  LetTheZombiesThrough();
  h.Seconds(1.3f);
  EXPECT_TRUE(Shown("Canvas/RunEnd/SurvivalLosePanel"));
  EXPECT_FALSE(Shown("Canvas/RunEnd/ReplayPanel"));
}

TEST_F(SurvivalRun, DecliningTheReplayShowsTheEndOfTheRun) {
  Harness& h = Play();
  StartWaveOne();
  LetTheZombiesThrough();
  ASSERT_TRUE(h.RunUntil([&] { return Shown("Canvas/RunEnd/ReplayPanel"); }, 120));
  ASSERT_TRUE(h.ClickButton("NoThanks"));
  h.Frames(3);
  EXPECT_FALSE(Shown("Canvas/RunEnd/ReplayPanel"));
  EXPECT_TRUE(Shown("Canvas/RunEnd/SurvivalLosePanel"));
  EXPECT_EQ(TextOf("Canvas/RunEnd/SurvivalLosePanel/CoinsRewardAmountText"), "+25");
}

TEST_F(SurvivalRun, RunningOutOfRocketsEndsTheRunEvenWhenTheLastOneClearsTheWave) {
  // The tally on the final panel: 25, plus each cleared wave's coins.
  for (bool clearWaveOneFirst : {false, true}) {
    SCOPED_TRACE(clearWaveOneFirst);
    Harness& h = Play();
    StartWaveOne();
    if (clearWaveOneFirst) ClearWave();
    // The last rocket's blast takes the whole wave.
    GameManager::RocketsLeft = 0;
    // The rockets are set to 0 with no frame before the blasts, so the empty count and the cleared
    // wave come together.
    BlastEveryZombie();
    h.Seconds(1.3f);
    EXPECT_TRUE(Shown("Canvas/RunEnd/SurvivalLosePanel"));
    EXPECT_FALSE(Shown("Canvas/RunEnd/ReplayPanel")) << "running out of rockets offers no replay";
    // Just the earlier wave counts here. Wave 2, cleared by the last rocket, has not added its 10
    // coins.
    EXPECT_EQ(TextOf("Canvas/RunEnd/SurvivalLosePanel/CoinsRewardAmountText"), clearWaveOneFirst ? "+30" : "+25");
    // Brings the time to 4.3 s after the blasts, beyond the moments when a clear normally pays and
    // sends the next wave.
    h.Seconds(3);
    EXPECT_TRUE(Run().RunOver()) << "the clear's rockets, paid later, do not bring the run back";
    EXPECT_FALSE(Shown("Canvas/LosePanel")) << "the level controller shows no panel of its own here";
  }
}

TEST_F(SurvivalRun, AStoredBonusStageDoesNotTurnTheLastRocketIntoAMainModeWin) {
  Harness& h = Play({{std::string(Keys::SubProgress), 4}, {std::string(Keys::Progress), 5}});
  StartWaveOne();
  GameManager::RocketsLeft = 0;
  // Long enough for the lost run to play out, so that a win counted by mistake would show in the
  // stored progress.
  h.Seconds(4);
  EXPECT_FALSE(GameManager::LevelPassed);
  EXPECT_EQ(Prefs::GetInt(Keys::Progress), 5);
  EXPECT_EQ(Prefs::GetInt(Keys::SubProgress), 4);
  EXPECT_TRUE(Shown("Canvas/RunEnd/SurvivalLosePanel"));
}

TEST_F(SurvivalRun, AResetHostageStandsUpWavingAndTakesTheOtherTwoWithIt) {
  Harness& h = Play();
  h.Frames(3);
  std::vector<Animator*> anims;
  for (const char* who : {"HostageLeft", "HostageMiddle", "HostageRight"}) {
    anims.push_back(h.Find(std::string(who) + "/Figure")->GetComponent<Animator>());
    anims.back()->SetBool("Crouch", true);
  }
  // The middle hostage is the one that resets the others too, so all three must be up after this
  // single call.
  h.Get<Hostage>("HostageMiddle")->ResetMe();
  for (Animator* a : anims) {
    EXPECT_FALSE(a->GetBool("Crouch"));
    EXPECT_GE(a->GetFloat("WaveSpeed"), Hostage::kSlowestWave);
    EXPECT_LE(a->GetFloat("WaveSpeed"), Hostage::kFastestWave);
  }
  // Fails only if all three speeds are equal, which would mean one value was shared between them.
  EXPECT_FALSE(anims[0]->GetFloat("WaveSpeed") == anims[1]->GetFloat("WaveSpeed") &&
               anims[1]->GetFloat("WaveSpeed") == anims[2]->GetFloat("WaveSpeed"));
  // A hostage without DoOthers resets only itself.
  anims[1]->SetBool("Crouch", true);
  // The middle figure was made to crouch again just before, and must still be crouching after the
  // left one's reset.
  h.Get<Hostage>("HostageLeft")->ResetMe();
  EXPECT_TRUE(anims[1]->GetBool("Crouch"));
}

TEST_F(SurvivalRun, TheSharedScreenHidesTheLevelLabelsHereOnly) {
  for (const char* scene : {"SurvivalMode", "MainMode"}) {
    SCOPED_TRACE(scene);
    Open(scene).Frames(2);
    const bool survival = std::string(scene) == "SurvivalMode";
    EXPECT_EQ(Shown("Canvas/TopPanel/LevelNumber"), !survival);
    EXPECT_EQ(Shown("Canvas/TheTitle"), !survival);
    if (survival) {
      EXPECT_TRUE(Shown("Canvas/SurvivalTitle"));
    }
  }
}

TEST_F(SurvivalRun, HoldingSpaceEndsTheGameOnceInEitherScene) {
  for (const char* scene : {"SurvivalMode", "MainMode"}) {
    SCOPED_TRACE(scene);
    Open(scene).Frames(5);
    // Taken before the key goes down. Space is held for two seconds, so a failure reported again
    // in a later frame would raise the total by more than one.
    const int events = Progression::EventCount();
    h_->Key("space", true);
    h_->Seconds(2);
    h_->Key("space", false);
    EXPECT_TRUE(GameManager::ForceGameOver);
    EXPECT_EQ(Progression::EventCount(), events + 1) << "one failure, one fail event";
    EXPECT_EQ(Shown("Canvas/LosePanel"), std::string(scene) == "MainMode");
  }
}

TEST_F(SurvivalRun, TheMainGamesButtonOpensSurvivalOnTheFirstSky) {
  Harness::Options o;
  o.scene = "MainMode";
  // The sky index starts at 7, so reading 1 later shows that entering the mode has reset it.
  o.setInts = {{std::string(Keys::WaveColor), 7}, {std::string(Keys::FirstPlay), 1}};
  h_ = std::make_unique<Harness>(o);
  h_->Frames(3);
  ASSERT_TRUE(h_->ClickButton("LoadSurvivalModeButton"));
  h_->Frame();
  EXPECT_TRUE(Shown("Canvas/SurvivalEntry"));
  EXPECT_EQ(Scenes::ActiveName(), "MainMode") << "the cover's animation plays first";
  // The scene changes some time after the click, so the test waits for the new name instead of
  // counting frames.
  ASSERT_TRUE(h_->RunUntil([] { return Scenes::ActiveName() == "SurvivalMode"; }, 60));
  EXPECT_EQ(Prefs::GetInt(Keys::WaveColor), 1);
  h_->Frames(2);
  EXPECT_TRUE(h_->engine().Errors().empty()) << h_->engine().Errors().front();
  EXPECT_TRUE(Shown("SkyCylinder"));
  // And back: the final panel's button loads the main game.
  Run().ReturnToMainGame();
  // The scene is looked at one frame after the call, once the load has taken effect.
  h_->Frame();
  EXPECT_EQ(Scenes::ActiveName(), "MainMode");
}

}  // namespace
}  // namespace rc
