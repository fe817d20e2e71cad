#pragma once
// One survival run: waits for the first tap, sends the waves of zombies one gang template after
// another, notices a cleared wave from the criminal count, pays it and changes the sky, and ends
// the run when the rockets are gone or a zombie reaches the hostage (with one replay per run for
// a rewarded video).
#include <vector>

#include "platform/assets.h"
#include "platform/registry.h"
#include "platform/routine.h"

namespace rc {

class Text;

class SurvivalSpawner : public Component {
  RC_COMPONENT_CLASS(SurvivalSpawner)
 public:
  /// Template rows past this one reuse it: the last gang is the hardest and repeats for ever.
  static constexpr int kTopWaveLevel = 6;

  // --- class-wide, read by the level's reward code and written by the zombies
  /// Coins of this run: 25 plus every cleared wave's coins; the multiply-coins video pays it.
  static inline float CoinTally = 25;
  static inline bool HostageKilled = false;
  static inline bool ReplayUsed = false;

  // --- instance fields, in declaration order
  Ref<GameObject> SkyCylinder;
  std::vector<TemplateRef> ZombieGangs;
  Ref<GameObject> WaveTextGameobject;
  Ref<Text> WaveText;
  bool StartGame = false;
  bool GameStarted = false;
  int WaveLevel = 1;
  bool WaveCompleted = false;
  Ref<GameObject> Spawnpoint;
  int CurrentSpawnPoint = 0;
  Ref<GameObject> ColorMan;
  Ref<GameObject> WinWavePanel;
  Ref<Text> CoinsReward;
  Ref<Text> PlusRocketsText;
  Ref<GameObject> HostageObj;
  Ref<GameObject> LosePanel;
  Ref<GameObject> ReplayPanel;
  Ref<Text> CoinsRewardAmountText;
  Ref<GameObject> BottomPanel;
  Ref<GameObject> LoadCover;
  Ref<GameObject> BackUpCrim;

  void Start() override;
  void Update() override;

  /// Retry button of the replay panel: asks for the rewarded video that buys the replay.
  void ReplayThisWave();
  /// Back to the main game.
  void ReturnToMainGame();

  Routine DelayStart();
  Routine WaveComplete();
  Routine ShowLose();
  Routine ShowReply();
  Routine NotOver();

  /// The live gang of the current wave (empty between waves).
  GameObject* LiveGang() const { return CurrentGang.Get(); }
  int AdWaves() const { return AdWavesCounter; }
  int RocketsAtWaveStart() const { return PreWaveAmmo; }
  bool RunOver() const { return EndOnce != 0; }

  static void Describe(ClassBuilder<SurvivalSpawner>& c);

 private:
  void SpawnGang();
  void NextWave();
  void RewardReplay();
  void WriteTally();

  int StartOnce = 0;
  Ref<GameObject> CurrentGang;
  int EndOnce = 0;
  bool AdCalledFromHere = false;
  int AdWavesCounter = 1;
  int PreWaveAmmo = 6;
};

}  // namespace rc
