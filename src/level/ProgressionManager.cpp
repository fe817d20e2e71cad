/*
 * Offers rewarded videos during a level and applies what they earn. Update watches the rocket
 * count to bring up the frenzy, cluster and add-five buttons and to end the two limited rocket
 * types. A button's method only records a tag and requests the video; a later Update sees the
 * earned reward and lets GiveMyReward act on that tag. The static flags are shared with
 * FrenzyCountOver, which withdraws offers that run out.
 */
#include "level/ProgressionManager.h"

#include "ads/AdsManager.h"
#include "aim/ShootController.h"
#include "level/GameManager.h"
#include "level/SavedProgress.h"
#include "platform/analytics.h"
#include "platform/anim.h"
#include "platform/random.h"
#include "platform/ui.h"

namespace rc {

RC_COMPONENT(ProgressionManager)

void ProgressionManager::Describe(ClassBuilder<ProgressionManager>& c) {
  c.Field("SubStageBar", &ProgressionManager::SubStageBar)
      .Field("SubActive", &ProgressionManager::SubActive)
      .Field("SubPassed", &ProgressionManager::SubPassed)
      .Field("FrenzyButton", &ProgressionManager::FrenzyButton)
      .Field("FrenzyShown", &ProgressionManager::FrenzyShown)
      .Field("FrenzyActive", &ProgressionManager::FrenzyActive)
      .Field("FrenzyRocketsLeft", &ProgressionManager::FrenzyRocketsLeft)
      .Field("RocketUiImage", &ProgressionManager::RocketUiImage)
      .Field("RocketImages", &ProgressionManager::RocketImages)
      .Field("AddFiveButton", &ProgressionManager::AddFiveButton)
      .Field("AddFiveShown", &ProgressionManager::AddFiveShown)
      .Field("RapidFireButton", &ProgressionManager::RapidFireButton)
      .Field("WhichReward", &ProgressionManager::WhichReward)
      .Field("AdCalledFromHere", &ProgressionManager::AdCalledFromHere)
      .Field("ClusterButton", &ProgressionManager::ClusterButton)
      .Field("ClusterShown", &ProgressionManager::ClusterShown)
      .Field("ClusterActive", &ProgressionManager::ClusterActive)
      .Field("ClusterRocketsLeft", &ProgressionManager::ClusterRocketsLeft);
  c.Method("TurnFrenzyOn", &ProgressionManager::TurnFrenzyOn)
      .Method("TurnClusterOn", &ProgressionManager::TurnClusterOn)
      .Method("AddFiveRockets", &ProgressionManager::AddFiveRockets)
      .Method("TurnOnRapidFireMode", &ProgressionManager::TurnOnRapidFireMode);
  c.Static("ShowFrenzyButton", &ShowFrenzyButton)
      .Static("AddFiveUsed", &AddFiveUsed)
      .Static("RapidFireMode", &RapidFireMode)
      .Static("ShowClusterButton", &ShowClusterButton)
      .Static("ScatterActive", &ScatterActive);
}

namespace {

void Show(const Ref<GameObject>& o) {
  if (GameObject* g = o.Get()) g->SetActive(true);
}

void Hide(const Ref<GameObject>& o) {
  if (GameObject* g = o.Get()) g->SetActive(false);
}

void PlayOut(const Ref<GameObject>& o) {
  if (GameObject* g = o.Get())
    if (auto* a = g->GetComponent<Animator>()) a->PlayState("FrenzyButtonOut");
}

void EnableAnimator(const Ref<GameObject>& o) {
  if (GameObject* g = o.Get())
    if (auto* a = g->GetComponent<Animator>()) a->SetEnabled(true);
}

bool OnBonusStage() { return Prefs::GetInt(Keys::SubProgress) == ProgressionManager::kBonusStage; }

}  // namespace

// The static flags outlive a scene load and would otherwise carry a reward or an open offer into
// the next level.
void ProgressionManager::Start() {
  ShowFrenzyButton = false;
  AddFiveUsed = false;
  ScatterActive = false;
  RapidFireMode = false;
  ShowClusterButton = false;

  const int stage = Prefs::GetInt(Keys::SubProgress);
  for (int i = 0; i < static_cast<int>(SubStageBar.size()); ++i) {
    Image* dot = SubStageBar[i].Get();
    if (!dot) continue;
    // At stage 3, entries 0 to 2 take the passed colour and entry 3 the active one; later entries
    // keep the colour they have.
    if (i < stage) dot->SetColor(SubPassed);
    if (i == stage) dot->SetColor(SubActive);
  }
}

void ProgressionManager::SetRocketIcon(int picture, bool shine) {
  Image* icon = RocketUiImage.Get();
  if (!icon) return;
  // A picture the list does not hold leaves the sprite unchanged, while the shine is still set.
  if (picture < static_cast<int>(RocketImages.size())) icon->SetSprite(RocketImages[picture]);
  if (auto* effect = icon->GetComponent<ShineEffect>()) effect->SetShine(shine);
}

void ProgressionManager::Update() {
  const int rockets = GameManager::RocketsLeft;
  const bool videoReady = AdsManager::RewardVideoIsLoaded;

  // One timed offer per level: whichever is picked sets its Shown flag, and either flag blocks
  // both from then on. The count must match exactly, so without a ready video at that number the
  // offer is passed over.
  if (!ClusterShown && !FrenzyShown && rockets == kTimedOfferAt && !OnBonusStage() && videoReady) {
    if (Random::Range(0, 2) == 1) {
      FrenzyShown = true;
      ShowFrenzyButton = true;
      Show(FrenzyButton);
    } else {
      ClusterShown = true;
      ShowClusterButton = true;
      Show(ClusterButton);
    }
  }

  // Ends after kRewardShots rockets, counted from the number held when the reward was given. With
  // 3 shots and 10 rockets the limit is 10 - 2 = 8, so it ends when 7 are left. The cluster test
  // below works the same way.
  if (FrenzyActive && rockets < FrenzyRocketsLeft - (kRewardShots - 1)) {
    FrenzyActive = false;
    ShowFrenzyButton = false;
    ShootController::FrenxyMode = false;
    SetRocketIcon(0, false);
  }
  // The shooter clears the three-way flag when it starts, which is at the end of the opening
  // camera move; a reward taken before the first tap would be lost there without this.
  if (FrenzyActive) ShootController::FrenxyMode = true;

  if (ClusterActive && rockets < ClusterRocketsLeft - (kRewardShots - 1)) {
    ClusterActive = false;
    ShowClusterButton = false;
    ScatterActive = false;
    SetRocketIcon(0, false);
  }

  // At or below the limit rather than equal to it, because this offer may have to wait for a video
  // or for an open frenzy or cluster offer to be taken or withdrawn.
  if (!AddFiveShown && rockets <= kAddFiveAt && !OnBonusStage() && videoReady && !ShowFrenzyButton &&
      !ShowClusterButton) {
    AddFiveShown = true;
    Show(AddFiveButton);
  }

  // GameManager polls the same earned flag, so each takes it only for a video it asked for itself.
  // Clearing both flags first keeps the reward from being given again in the next frame.
  if (AdsManager::VideoRewardEarned && AdCalledFromHere) {
    AdsManager::VideoRewardEarned = false;
    AdCalledFromHere = false;
    GiveMyReward();
  }
}

// The tag has to match a string compared in GiveMyReward exactly; one that matches none would give
// no reward.
void ProgressionManager::AskForVideo(const char* tag) {
  AdCalledFromHere = true;
  WhichReward = tag;
  AdsManager::ShowRewardedVideo = true;
}

void ProgressionManager::TurnFrenzyOn() { AskForVideo("Frenzy"); }
void ProgressionManager::TurnClusterOn() { AskForVideo("Cluster"); }
void ProgressionManager::AddFiveRockets() { AskForVideo("AddFive"); }
void ProgressionManager::TurnOnRapidFireMode() { AskForVideo("RapidFire"); }

void ProgressionManager::GiveMyReward() {
  if (WhichReward == "Frenzy") {
    // Closing the offer here makes FrenzyCountOver leave the button alone when its countdown ends,
    // and lets the add-five offer appear.
    ShowFrenzyButton = false;
    PlayOut(FrenzyButton);
    ShootController::FrenxyMode = true;
    FrenzyActive = true;
    // The starting count from which Update works out when the reward is used up.
    FrenzyRocketsLeft = GameManager::RocketsLeft;
    SetRocketIcon(1, true);
    StartRoutine(DisableFrenzyButton());
    Analytics::LogEvent("RV - 3 way Rocket");
  } else if (WhichReward == "AddFive") {
    PlayOut(AddFiveButton);
    GameManager::RocketsLeft += kAddFiveRockets;
    AddFiveUsed = true;
    Analytics::LogEvent("RV - Add 5 Rockets");
  } else if (WhichReward == "RapidFire") {
    EnableAnimator(RapidFireButton);
    RapidFireMode = true;
    // Rapid fire marks the add-five offer as used too, so that button's countdown no longer plays
    // its exit.
    AddFiveUsed = true;
    Analytics::LogEvent("RV - Rapid Fire");
  } else if (WhichReward == "Cluster") {
    ShowClusterButton = false;
    PlayOut(ClusterButton);
    ScatterActive = true;
    ClusterActive = true;
    ClusterRocketsLeft = GameManager::RocketsLeft;
    SetRocketIcon(2, true);
    StartRoutine(DisableClusterButton());
    Analytics::LogEvent("RV - Cluster Rocket");
  }
}

// PlayOut only starts the exit animation; the wait gives it time before the button is switched
// off. DisableClusterButton does the same for its button.
Routine ProgressionManager::DisableFrenzyButton() {
  co_await Wait(kHideTakenAfterSeconds);
  Hide(FrenzyButton);
}

Routine ProgressionManager::DisableClusterButton() {
  co_await Wait(kHideTakenAfterSeconds);
  Hide(ClusterButton);
}

}  // namespace rc
