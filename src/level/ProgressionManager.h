#pragma once
// Power-up offers during a level: when the three-way, cluster and add-five offers go up, the
// rewarded video that pays for each, the reward, and the end of the timed rewards. Also colours
// the stage bar. The class-wide flags live here because the level, shooting and rocket code
// read them.
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/registry.h"
#include "platform/routine.h"

namespace rc {

class Image;

class ProgressionManager : public Component {
  RC_COMPONENT_CLASS(ProgressionManager)
 public:
  // Before the shooter (-10), so a three-way reward held on by this frame's step is seen by a
  // release in the same frame.
  static constexpr int ExecutionOrder = -15;
  /// The three-way and cluster offers go up at exactly this many rockets left.
  static constexpr int kTimedOfferAt = 10;
  /// The add-five offer goes up at this many rockets left or fewer.
  static constexpr int kAddFiveAt = 3;
  static constexpr int kAddFiveRockets = 5;
  /// A timed reward runs for this many shots.
  static constexpr int kRewardShots = 3;
  /// Game seconds between a taken offer's out-animation and hiding its button.
  static constexpr float kHideTakenAfterSeconds = 1.0f;
  static constexpr int kBonusStage = 4;

  /// The three-way-shot offer is on screen.
  static inline bool ShowFrenzyButton = false;
  /// The add-five or rapid-fire reward has been granted in this level.
  static inline bool AddFiveUsed = false;
  /// The rapid-fire reward is running.
  static inline bool RapidFireMode = false;
  /// The cluster-rocket offer is on screen.
  static inline bool ShowClusterButton = false;
  /// The cluster-rocket reward is running.
  static inline bool ScatterActive = false;

  // --- instance fields, in declaration order
  /// Stage bar of the current world, one element per position (one more than the stages).
  std::vector<Ref<Image>> SubStageBar;
  Color SubActive{1, 0.82f, 0.25f, 1};
  Color SubPassed{0.48f, 0.89f, 0.35f, 1};
  Ref<GameObject> FrenzyButton;
  bool FrenzyShown = false;
  bool FrenzyActive = false;
  int FrenzyRocketsLeft = 0;
  /// Rocket icon of the level screen; carries a ShineEffect.
  Ref<Image> RocketUiImage;
  /// 0: normal rocket, 1: three-way, 2: cluster.
  std::vector<SpriteRef> RocketImages;
  Ref<GameObject> AddFiveButton;
  bool AddFiveShown = false;
  Ref<GameObject> RapidFireButton;
  std::string WhichReward = "None";
  bool AdCalledFromHere = false;
  Ref<GameObject> ClusterButton;
  bool ClusterShown = false;
  bool ClusterActive = false;
  int ClusterRocketsLeft = 0;

  void Start() override;
  void Update() override;

  void TurnFrenzyOn();
  void TurnClusterOn();
  void AddFiveRockets();
  void TurnOnRapidFireMode();
  void GiveMyReward();
  Routine DisableFrenzyButton();
  Routine DisableClusterButton();

  static void Describe(ClassBuilder<ProgressionManager>& c);

 private:
  void AskForVideo(const char* tag);
  void SetRocketIcon(int picture, bool shine);
};

}  // namespace rc
