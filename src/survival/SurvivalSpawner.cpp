/*
 * Runs a survival game as a set of conditions polled in Update, with routines for the timed parts.
 * Once GameManager reports a start, DelayStart spawns the first gang; each clear goes through
 * WaveComplete and NextWave to the next one. StartOnce, WaveCompleted and EndOnce keep a condition
 * that stays true from firing again. A lost run shows the lose or replay panel, and an earned
 * video leads through RewardReplay to NotOver, which clears EndOnce and so reopens the run.
 */
#include "survival/SurvivalSpawner.h"

#include "ads/AdsManager.h"
#include "level/GameManager.h"
#include "level/SavedProgress.h"
#include "locale/Localise.h"
#include "platform/analytics.h"
#include "platform/anim.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "settings/ColorManager.h"
#include "survival/Hostage.h"

namespace rc {

RC_COMPONENT(SurvivalSpawner)

void SurvivalSpawner::Describe(ClassBuilder<SurvivalSpawner>& c) {
  c.Field("SkyCylinder", &SurvivalSpawner::SkyCylinder)
      .Field("ZombieGangs", &SurvivalSpawner::ZombieGangs)
      .Field("WaveTextGameobject", &SurvivalSpawner::WaveTextGameobject)
      .Field("WaveText", &SurvivalSpawner::WaveText)
      .Field("StartGame", &SurvivalSpawner::StartGame)
      .Field("GameStarted", &SurvivalSpawner::GameStarted)
      .Field("WaveLevel", &SurvivalSpawner::WaveLevel)
      .Field("WaveCompleted", &SurvivalSpawner::WaveCompleted)
      .Field("Spawnpoint", &SurvivalSpawner::Spawnpoint)
      .Field("CurrentSpawnPoint", &SurvivalSpawner::CurrentSpawnPoint)
      .Field("ColorMan", &SurvivalSpawner::ColorMan)
      .Field("WinWavePanel", &SurvivalSpawner::WinWavePanel)
      .Field("CoinsReward", &SurvivalSpawner::CoinsReward)
      .Field("PlusRocketsText", &SurvivalSpawner::PlusRocketsText)
      .Field("HostageObj", &SurvivalSpawner::HostageObj)
      .Field("LosePanel", &SurvivalSpawner::LosePanel)
      .Field("ReplayPanel", &SurvivalSpawner::ReplayPanel)
      .Field("CoinsRewardAmountText", &SurvivalSpawner::CoinsRewardAmountText)
      .Field("BottomPanel", &SurvivalSpawner::BottomPanel)
      .Field("LoadCover", &SurvivalSpawner::LoadCover)
      .Field("BackUpCrim", &SurvivalSpawner::BackUpCrim);
  c.Method("ReplayThisWave", &SurvivalSpawner::ReplayThisWave)
      .Method("ReturnToMainGame", &SurvivalSpawner::ReturnToMainGame);
  c.Static("CoinTally", &CoinTally).Static("HostageKilled", &HostageKilled).Static("ReplayUsed", &ReplayUsed);
}

namespace {

void Show(const Ref<GameObject>& o, bool shown) {
  if (GameObject* g = o.Get()) g->SetActive(shown);
}

void SetLabel(const Ref<Text>& t, const std::string& s) {
  if (Text* label = t.Get()) label->SetText(s);
}

// Deactivating first makes the appearance animation play again from its start.
void ShowAfresh(const Ref<GameObject>& o) {
  Show(o, false);
  Show(o, true);
}

}  // namespace

void SurvivalSpawner::Start() {
  Show(LoadCover, true);
  Show(SkyCylinder, true);
  // The class-wide values outlive the scene, so each run has to set them back itself.
  HostageKilled = false;
  CurrentSpawnPoint = 0;
  CoinTally = 25;
  ReplayUsed = false;
}

void SurvivalSpawner::Update() {
  // The scene keeps one criminal beyond the zombies, so a dead wave reads 1, never 0.
  if (GameStarted && GameManager::MenLeftGlobal == 1 && !WaveCompleted && EndOnce == 0) {
    WaveCompleted = true;
    StartRoutine(WaveComplete());
  }
  if (GameManager::GameStarted && StartOnce == 0) {
    StartOnce = 1;
    StartRoutine(DelayStart());
  }
  // Not waiting for a clear's extra rockets: a wave won with the last rocket still ends the run.
  if (GameManager::RocketsLeft == 0 && EndOnce == 0 && CountActiveWithTag("Rocket") == 0) {
    EndOnce = 1;
    WriteTally();
    StartRoutine(ShowLose());
  }
  if (HostageKilled && EndOnce == 0) {
    EndOnce = 1;
    if (auto* audio = GetComponent<AudioSource>()) audio->Play();
    WriteTally();
    if (!ReplayUsed) {
      // Spent when the panel is offered, not when the video is watched, so a second loss goes
      // straight to the lose panel.
      ReplayUsed = true;
      StartRoutine(ShowReply());
    } else {
      StartRoutine(ShowLose());
    }
  }
  // The reward flag is shared with other users of videos; AdCalledFromHere shows that this one was
  // asked for by ReplayThisWave. Clearing both makes one video pay for one replay.
  if (AdsManager::VideoRewardEarned && AdCalledFromHere) {
    AdsManager::VideoRewardEarned = false;
    AdCalledFromHere = false;
    RewardReplay();
  }
}

void SurvivalSpawner::WriteTally() { SetLabel(CoinsRewardAmountText, "+" + Format::FromFloat(CoinTally)); }

// Wave 1 uses row 0. A level without a row passes an empty template, and if no gang is made
// CurrentGang becomes empty. The old gang must be destroyed before this call, because its
// reference is overwritten here.
void SurvivalSpawner::SpawnGang() {
  const int row = WaveLevel - 1;
  const TemplateRef gang = row >= 0 && row < static_cast<int>(ZombieGangs.size()) ? ZombieGangs[row] : TemplateRef{};
  GameObject* at = Spawnpoint.Get();
  GameObject* made = at ? Instantiate(gang, at->Position(), at->Rotation()) : nullptr;
  CurrentGang = made ? made->SelfRef() : Ref<GameObject>{};
  SetLabel(WaveText, Localise::Wave + " " + Format::FromInt(WaveLevel));
}

Routine SurvivalSpawner::DelayStart() {
  co_await Wait(0);
  GameManager::RocketsLeft = 6;
  SpawnGang();
  Show(WaveTextGameobject, true);
  // Set after the spawn, so the test for a cleared wave cannot pass before there is a gang.
  GameStarted = true;
  if (GameObject* panel = BottomPanel.Get())
    if (auto* a = panel->GetComponent<Animator>()) a->SetEnabled(true);
  if (GameObject* backup = BackUpCrim.Get()) Destroy(backup);
}

Routine SurvivalSpawner::WaveComplete() {
  co_await Wait(1.0f);
  if (GameObject* gang = CurrentGang.Get()) Destroy(gang);
  CurrentGang = {};
  int sky = AddSaturated(Prefs::GetInt(Keys::WaveColor), 1);
  Prefs::SetInt(Keys::WaveColor, sky);
  // The stored sky runs from 1 to 19: 19 plus 1 gives 20, which is replaced by 1.
  if (sky >= 20) Prefs::SetInt(Keys::WaveColor, 1);
  if (GameObject* cm = ColorMan.Get())
    if (auto* colours = cm->GetComponent<ColorManager>()) colours->NewWaveColor();
  // Both amounts are fixed before NextWave raises the level, so the pay matches the labels: wave 3
  // gives 15 coins and 8 rockets.
  const float coins = 5.0f * static_cast<float>(WaveLevel);
  SetLabel(CoinsReward, "+" + Format::FromFloat(coins));
  const int rockets = WaveLevel + 5;
  SetLabel(PlusRocketsText, "+" + Format::FromInt(rockets));
  Animator* panelAnim = nullptr;
  if (GameObject* panel = WinWavePanel.Get()) {
    panel->SetActive(false);
    if (auto* group = panel->GetComponent<CanvasGroup>()) group->SetAlpha(1);
    panelAnim = panel->GetComponent<Animator>();
    // With its animator off the panel stays at full alpha while the pay is shown; enabling the
    // animator later lets its animation run.
    if (panelAnim) panelAnim->SetEnabled(false);
    panel->SetActive(true);
  }

  co_await Wait(1.5f);
  GameManager::RocketsLeft += rockets;
  Prefs::SetFloat(Keys::Coins, Prefs::GetFloat(Keys::Coins) + coins);
  CoinTally += coins;

  co_await Wait(1.0f);
  if (GameObject* panel = WinWavePanel.Get())
    if (auto* a = panel->GetComponent<Animator>()) a->SetEnabled(true);
  // Taken after the bonus, so a replay of the coming wave starts from a stock that includes it.
  PreWaveAmmo = GameManager::RocketsLeft;
  NextWave();

  co_await Wait(0.2f);
  // Held for 0.2 seconds past the spawn, so a count that still reads 1 is not taken for another
  // clear.
  WaveCompleted = false;
}

void SurvivalSpawner::NextWave() {
  // The counter starts at 1, reaches 3 after two clears and so asks for an ad at the clear of wave
  // 3, then again at that of wave 6.
  if (AdWavesCounter >= 3) {
    AdsManager::ShowFSAd = true;
    AdWavesCounter = 0;
  }
  // The counter only moves with the wave level, so the interstitials stop once the top gang
  // repeats.
  if (WaveLevel < kTopWaveLevel) {
    ++WaveLevel;
    ++AdWavesCounter;
  }
  SpawnGang();
  ShowAfresh(WaveTextGameobject);
}

Routine SurvivalSpawner::ShowLose() {
  co_await Wait(1.2f);
  Show(LosePanel, true);
}

Routine SurvivalSpawner::ShowReply() {
  co_await Wait(1.2f);
  Show(ReplayPanel, true);
}

void SurvivalSpawner::ReplayThisWave() {
  AdCalledFromHere = true;
  AdsManager::ShowRewardedVideo = true;
}

void SurvivalSpawner::ReturnToMainGame() { Scenes::Load(1); }

void SurvivalSpawner::RewardReplay() {
  Analytics::LogEvent("RV Survival Mode - Retry Wave");
  Show(ReplayPanel, false);
  // Four rockets more than at the start of the wave: a replay of the first wave begins with 6 + 4
  // = 10.
  GameManager::RocketsLeft = PreWaveAmmo + 4;
  if (GameObject* gang = CurrentGang.Get()) Destroy(gang);
  // Has to be cleared before NotOver resets EndOnce, or Update would end the run again at once.
  HostageKilled = false;
  SpawnGang();
  ShowAfresh(WaveTextGameobject);
  // Every zombie that arrived widened the hostage's reach; the replay starts from the usual one.
  if (GameObject* hostage = HostageObj.Get())
    if (auto* capsule = hostage->GetComponent<CapsuleCollider>()) capsule->SetRadius(4);
  StartRoutine(NotOver());
}

Routine SurvivalSpawner::NotOver() {
  // EndOnce still blocks the clear and loss tests during this wait, giving the new gang time to be
  // counted.
  co_await Wait(0.2f);
  WaveCompleted = false;
  EndOnce = 0;
  if (GameObject* hostage = HostageObj.Get())
    if (auto* h = hostage->GetComponent<Hostage>()) h->ResetMe();
}

}  // namespace rc
