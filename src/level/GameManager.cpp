/*
 * Runs one level from its opening to the payout by keeping shared static state, saved preferences
 * and the screen's panels in step. Start resets the statics, Update then watches the rocket and
 * criminal counts each frame, and the first ending it detects starts MissionComplete or
 * MissionFailed as a timed routine. MissionComplete saves the advance to the next stage but pays
 * no coins; those are added by ContinueToNextLevel, or by GiveMyReward after a rewarded video, and
 * both then reload the scene. StartOnce, EndOnce and LoseOnce are latches that keep the per-frame
 * checks from repeating a one-time step.
 */
#include "level/GameManager.h"

#include "ads/AdsManager.h"
#include "level/ProgressionManager.h"
#include "level/SavedProgress.h"
#include "locale/Localise.h"
#include "platform/analytics.h"
#include "platform/anim.h"
#include "platform/rate_prompt.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "settings/HapticGate.h"
#include "settings/UAGlobals.h"
#include "survival/SurvivalSpawner.h"

namespace rc {

RC_COMPONENT(GameManager)

void GameManager::Describe(ClassBuilder<GameManager>& c) {
  c.Field("HowManyWorlds", &GameManager::HowManyWorlds)
      .Field("EndOnce", &GameManager::EndOnce)
      .Field("LoseOnce", &GameManager::LoseOnce)
      .Field("LevelNumber", &GameManager::LevelNumber)
      .Field("RocketsLeftNumber", &GameManager::RocketsLeftNumber)
      .Field("ProgressSlider", &GameManager::ProgressSlider)
      .Field("TopPanel", &GameManager::TopPanel)
      .Field("MaxMen", &GameManager::MaxMen)
      .Field("MenLeft", &GameManager::MenLeft)
      .Field("TotalCoinsText", &GameManager::TotalCoinsText)
      .Field("LosePanel", &GameManager::LosePanel)
      .Field("WinPanel", &GameManager::WinPanel)
      .Field("CameraWinFx", &GameManager::CameraWinFx)
      .Field("DistanceFX", &GameManager::DistanceFX)
      .Field("Rotator", &GameManager::Rotator)
      .Field("StartOnce", &GameManager::StartOnce)
      .Field("BottomPanel", &GameManager::BottomPanel)
      .Field("TheTitle", &GameManager::TheTitle)
      .Field("TapToPlay", &GameManager::TapToPlay)
      .Field("LevelText2", &GameManager::LevelText2)
      .Field("SurvivalTitleText", &GameManager::SurvivalTitleText)
      .Field("CoinAwaredText", &GameManager::CoinAwaredText)
      .Field("Time3AwardedText", &GameManager::Time3AwardedText)
      .Field("RewardCoins", &GameManager::RewardCoins)
      .Field("ContinueButton", &GameManager::ContinueButton)
      .Field("BonusMessage", &GameManager::BonusMessage)
      .Field("AdCalledFromHere", &GameManager::AdCalledFromHere)
      .Field("WhichReward", &GameManager::WhichReward)
      .Field("CPIExitButton", &GameManager::CPIExitButton)
      .Field("RapidCounter", &GameManager::RapidCounter)
      .Field("SettingsButton", &GameManager::SettingsButton)
      .Field("SettingsOptions", &GameManager::SettingsOptions)
      .Field("UnlockedNewWorld", &GameManager::UnlockedNewWorld)
      .Field("UnlockWorldText", &GameManager::UnlockWorldText)
      .Field("UnlockWorldIcons", &GameManager::UnlockWorldIcons)
      .Field("UnlockWorldSprites", &GameManager::UnlockWorldSprites)
      .Field("CoinCount", &GameManager::CoinCount)
      .Field("ProgressionPanel", &GameManager::ProgressionPanel)
      .Field("OptionsActive", &GameManager::OptionsActive);
  c.Method("StartGameNow", &GameManager::StartGameNow)
      .Method("ContinueToNextLevel", &GameManager::ContinueToNextLevel)
      .Method("TakeTimesByThree", &GameManager::TakeTimesByThree)
      .Method("RestartScene", &GameManager::RestartScene)
      .Method("OpenShop", &GameManager::OpenShop)
      .Method("CloseShop", &GameManager::CloseShop)
      .Method("BackToCpiMenu", &GameManager::BackToCpiMenu)
      .Method("ToggleOptions", &GameManager::ToggleOptions)
      .Method("CountSpace", &GameManager::CountSpace);
  c.Static("RocketsLeft", &RocketsLeft)
      .Static("AdditionalRockets", &AdditionalRockets)
      .Static("MenLeftGlobal", &MenLeftGlobal)
      .Static("LevelPassed", &LevelPassed)
      .Static("LevelFailed", &LevelFailed)
      .Static("ForceGameOver", &ForceGameOver)
      .Static("GameStarted", &GameStarted)
      .Static("CpiColor", &CpiColor)
      .Static("BankCarsHit", &BankCarsHit)
      .Static("ShopOpen", &ShopOpen);
}

namespace {

// A reference that resolves to no object is skipped, so callers need not check their fields first.
void Show(const Ref<GameObject>& o, bool shown) {
  if (GameObject* g = o.Get()) g->SetActive(shown);
}

void EnableAnimator(const Ref<GameObject>& o) {
  if (GameObject* g = o.Get())
    if (auto* a = g->GetComponent<Animator>()) a->SetEnabled(true);
}

void SetLabel(const Ref<Text>& t, const std::string& s) {
  if (Text* label = t.Get()) label->SetText(s);
}

// The mode is known only by the scene's name, so renaming that scene means changing this string
// too.
bool InSurvivalMode() { return Scenes::ActiveName() == "SurvivalMode"; }

}  // namespace

// ---------------------------------------------------------------- level start and play

void GameManager::Start() {
  // These statics belong to the class and outlive a scene load, so values left by the previous
  // level must be cleared before Update reads them.
  GameStarted = false;
  InvokeRepeating([this] { CountSpace(); }, 1.0f, 1.0f);
  ShopOpen = false;
  BankCarsHit = 0;
  // Update takes zero rockets as the end of the level, so the placeholder has to be something
  // other than zero until the real count is written.
  RocketsLeft = 99;
  MenLeftGlobal = 99;
  LevelPassed = false;
  LevelFailed = false;
  ForceGameOver = false;
  AdditionalRockets = 6;

  // Stages and worlds count from 1; MissionComplete relies on that when it looks up a world's text
  // with world - 1.
  IntDefaultOnFirstUse(Keys::Progress, 1);
  IntDefaultOnFirstUse(Keys::SubProgress, 1);
  IntDefaultOnFirstUse(Keys::SelectedRocket, 1);
  IntDefaultOnFirstUse(Keys::WorldNumber, 1);

  SetLabel(LevelNumber, LevelName());
  if (GameObject* g = LevelText2.Get())
    if (auto* t = g->GetComponent<Text>()) t->SetText(LevelName());

  // Writing 1 straight away limits the hidden bottom panel to the first level start on these saved
  // preferences.
  if (Prefs::GetInt(Keys::FirstPlay) == 0) {
    Show(BottomPanel, false);
    Prefs::SetInt(Keys::FirstPlay, 1);
  }
  StartRoutine(SetProgBar());
  Progression::AddEvent(Progression::Status::Start, LevelName());
  if (UAGlobals::CPIMode) Show(CPIExitButton, true);
}

// The count lives in the saved preferences, so the seconds add up across levels until
// MissionComplete sets it back to 0. The saturating add keeps a long count from wrapping round.
void GameManager::CountSpace() {
  Prefs::SetInt(Keys::TimeBetweenInter, AddSaturated(Prefs::GetInt(Keys::TimeBetweenInter), 1));
}

Routine GameManager::SetProgBar() {
  // Level loading places the criminals in its own start; count them once they are there.
  co_await Wait(0.05f);
  // Taken once, because the progress bar needs the starting number as a fixed divisor while
  // MenLeft falls.
  MaxMen = static_cast<float>(CountActiveWithTag("Criminal"));
}

void GameManager::StartGameNow() {
  // Update checks StartOnce itself, but this method is also registered for calls by name, and
  // those need the same protection.
  if (StartOnce == 1) return;
  StartOnce = 1;
  GameStarted = true;
  Show(SettingsOptions, false);
  Show(SettingsButton, false);
  EnableAnimator(Rotator);
  EnableAnimator(BottomPanel);
  EnableAnimator(TopPanel);
  EnableAnimator(TheTitle);
  EnableAnimator(SurvivalTitleText);
  Show(TapToPlay, false);
  Show(LevelText2, false);
  if (Prefs::GetInt(Keys::SubProgress) == 4) Show(BonusMessage, true);
  if (ProgressionManager::RapidFireMode) Show(RapidCounter, true);
}

void GameManager::Update() {
  // The cheap tests first: asking the UI what is under the pointer walks its tree.
  if (Input::TouchCount() > 0 && StartOnce == 0 && !ShopOpen && !UI::IsSelected() && !UI::IsPointerOverUI())
    StartGameNow();

  SetLabel(RocketsLeftNumber, Format::FromInt(RocketsLeft));

  MenLeft = static_cast<float>(CountActiveWithTag("Criminal"));
  MenLeftGlobal = static_cast<int>(MenLeft);

  // The bar fills as criminals fall: with 5 of 20 left it stands at 1 - 5/20 = 0.75.
  if (Image* bar = ProgressSlider.Get()) bar->SetFillAmount(1.0f - MenLeft / MaxMen);

  const bool rocketInFlight = CountActiveWithTag("Rocket") > 0;
  // The stored stage belongs to the main mode: in survival a stage-4 value must not turn the
  // run's last rocket into a bonus-stage win, which would advance the stored level numbers.
  const bool bonusStage = Prefs::GetInt(Keys::SubProgress) == 4 && !InSurvivalMode();
  // Clearing the level wins at once, even with a rocket still in the air. Setting EndOnce also
  // tells a failure routine that is already waiting to give up.
  if (MenLeft == 0 && EndOnce == 0) {
    LevelPassed = true;
    EndOnce = 1;
    StartRoutine(MissionComplete());
  }
  // A forced game over stays forced until the next scene; one failure routine is enough.
  if ((RocketsLeft == 0 && LoseOnce == 0 && !rocketInFlight && !bonusStage) || (ForceGameOver && LoseOnce == 0)) {
    LoseOnce = 1;
    StartRoutine(MissionFailed());
  }
  // On the bonus stage running out of rockets is a win, once the last one has landed. Setting
  // LoseOnce as well keeps a later forced game over from starting the failure routine.
  if (RocketsLeft == 0 && LoseOnce == 0 && EndOnce == 0 && !rocketInFlight && bonusStage) {
    LevelPassed = true;
    EndOnce = 1;
    LoseOnce = 1;
    StartRoutine(MissionComplete());
  }

  SetLabel(TotalCoinsText, coinsText_.Of("", Prefs::GetFloat(Keys::Coins), "0"));

  // VideoRewardEarned is shared, so AdCalledFromHere shows that this controller asked for the
  // video. Both are cleared before the payout so that one video pays once.
  if (AdsManager::VideoRewardEarned && AdCalledFromHere) {
    AdsManager::VideoRewardEarned = false;
    AdCalledFromHere = false;
    GiveMyReward();
  }
}

// ---------------------------------------------------------------- end of the level

int GameManager::RewardFor(int subProgress, int rocketsLeft, int carsHit) {
  // The bonus stage pays by wrecks alone: 3 cars give 300, none gives 0.
  if (subProgress == 4) return 100 * carsHit;
  // Elsewhere the rockets left over set the tier, and each limit is inclusive: 3 left pay 50, 4
  // pay 100, 8 pay 125 and 11 pay 200.
  if (rocketsLeft <= 3) return 50;
  if (rocketsLeft <= 7) return 100;
  if (rocketsLeft <= 10) return 125;
  return 200;
}

Routine GameManager::MissionComplete() {
  co_await Wait(2.2f);
  // An ad needs both 30 counted seconds since the last request and a stored level number of at
  // least 3. The number is still that of the level just won, as it goes up further down.
  if (Prefs::GetInt(Keys::TimeBetweenInter) >= 30 && Prefs::GetInt(Keys::Progress) >= 3) {
    AdsManager::ShowFSAd = true;
    Prefs::SetInt(Keys::TimeBetweenInter, 0);
  }
  if (Prefs::GetInt(Keys::Progress) == 2) RatePrompt::Show();
  co_await Wait(1.3f);

  if (GameObject* top = TopPanel.Get())
    if (auto* a = top->GetComponent<Animator>()) a->Play("TopPanelUp", 0, 0);
  HapticPulse();
  Show(CameraWinFx, true);
  Show(DistanceFX, true);
  Show(WinPanel, true);
  Analytics::LogEvent("level_pass");

  // Read before SubProgress moves on below, since the reward and the unlock panel both depend on
  // the stage just finished.
  const int stage = Prefs::GetInt(Keys::SubProgress);
  RewardCoins = RewardFor(stage, RocketsLeft, BankCarsHit);
  Progression::AddEvent(Progression::Status::Complete, LevelName());
  Prefs::SetInt(Keys::Progress, AddSaturated(Prefs::GetInt(Keys::Progress), 1));

  const int world = Prefs::GetInt(Keys::WorldNumber);
  if (stage == 7) {
    Show(CoinCount, false);
    Show(ProgressionPanel, false);
    static const std::string* const kUnlockTexts[] = {&Localise::ParisUnlocked,   &Localise::JapanUnlocked,
                                                      &Localise::NewYorkUnlocked, &Localise::LondonUnlocked,
                                                      &Localise::EgyptUnlocked,   &Localise::SwitzerlandUnlocked,
                                                      &Localise::AirportUnlocked, &Localise::SuburbsUnlocked};
    // The table is indexed by the world just finished, so world 1 shows ParisUnlocked. The range
    // check keeps a stored world outside 1 to 8 from reading past the table.
    if (world >= 1 && world <= 8) {
      Show(UnlockedNewWorld, true);
      SetLabel(UnlockWorldText, *kUnlockTexts[world - 1]);
      SpriteRef picture;
      // A sprite list shorter than the world number leaves the picture empty, and up to two icons
      // receive the same one.
      if (world - 1 < static_cast<int>(UnlockWorldSprites.size())) picture = UnlockWorldSprites[world - 1];
      for (int i = 0; i < 2 && i < static_cast<int>(UnlockWorldIcons.size()); ++i)
        if (Image* icon = UnlockWorldIcons[i].Get()) icon->SetSprite(picture);
    }
  }
  // Stage 7 closes a world, and a stored value above 7 is brought back to 1 as well. With 8
  // worlds, world 3 leads to 4 and world 8 back to 1.
  if (stage >= 7) {
    Prefs::SetInt(Keys::SubProgress, 1);
    Prefs::SetInt(Keys::WorldNumber, world < HowManyWorlds ? world + 1 : 1);
  } else {
    Prefs::SetInt(Keys::SubProgress, AddSaturated(stage, 1));
  }
  Prefs::SetInt(Keys::ProgressColor, AddSaturated(Prefs::GetInt(Keys::ProgressColor), 1));

  SetLabel(CoinAwaredText, "+" + Format::FromInt(RewardCoins));
  // This label announces what GiveMyReward pays in the main mode: a reward of 50 reads +50 above
  // and +150 here.
  SetLabel(Time3AwardedText, "+" + Format::FromInt(3 * RewardCoins));
  co_await Wait(2.0f);
  Show(ContinueButton, true);
}

Routine GameManager::MissionFailed() {
  co_await Wait(0.5f);
  HapticPulse();
  // The last rocket may still clear the level during the half second's wait. Update has then set
  // EndOnce and started the win, so the failure must not follow it.
  if (EndOnce == 1) co_return;
  EndOnce = 1;
  if (GameObject* top = TopPanel.Get())
    if (auto* a = top->GetComponent<Animator>()) a->Play("TopPanelUp", 0, 0);
  if (!InSurvivalMode()) Show(LosePanel, true);
  Progression::AddEvent(Progression::Status::Fail, LevelName());
}

// The saved stage has already moved on, so reloading the same scene opens the next level. The
// coins are stored before the load is requested.
void GameManager::ContinueToNextLevel() {
  Prefs::SetFloat(Keys::Coins, Prefs::GetFloat(Keys::Coins) + static_cast<float>(RewardCoins));
  Scenes::Load(Scenes::ActiveBuildIndex());
}

// Only places the request and notes who made it; the coins come later, when Update sees the video
// earned. Without a loaded video nothing changes.
void GameManager::TakeTimesByThree() {
  if (!AdsManager::RewardVideoIsLoaded) return;
  AdCalledFromHere = true;
  WhichReward = "TimesThree";
  AdsManager::ShowRewardedVideo = true;
}

void GameManager::GiveMyReward() {
  if (WhichReward != "TimesThree") return;
  const bool survival = InSurvivalMode();
  // The triple amount replaces the single one from ContinueToNextLevel, so a reward of 50 adds 150
  // in total. Survival adds its own tally as it stands, without the factor of 3.
  if (!survival) {
    Prefs::SetFloat(Keys::Coins, Prefs::GetFloat(Keys::Coins) + 3.0f * static_cast<float>(RewardCoins));
  } else {
    Prefs::SetFloat(Keys::Coins, Prefs::GetFloat(Keys::Coins) + SurvivalSpawner::CoinTally);
  }
  Scenes::Load(Scenes::ActiveBuildIndex());
  Analytics::LogEvent(survival ? "RV Survival Mode - Multiply Coins" : "RV - Multiply Coins");
}

// ---------------------------------------------------------------- screen controls

void GameManager::RestartScene() {
  // After a win a restart is refused, so a reload cannot get in ahead of MissionComplete, which
  // waits several seconds before and between its steps.
  if (LevelPassed) return;
  HapticPulse();
  Scenes::Load(Scenes::ActiveBuildIndex());
}

// While ShopOpen is set, Update does not take a touch as the tap that starts the level.
void GameManager::OpenShop() { ShopOpen = true; }
void GameManager::CloseShop() { ShopOpen = false; }
void GameManager::BackToCpiMenu() { Scenes::Load(2); }

void GameManager::ToggleOptions() {
  if (OptionsActive == 0) {
    OptionsActive = 1;
    Show(SettingsOptions, true);
  } else {
    OptionsActive = 0;
    Show(SettingsOptions, false);
  }
}

}  // namespace rc
