#pragma once
// A criminal: picks one of its figures on the first frame, and when a blast reaches it leaves a
// ragdoll and a coin label behind, pays its coins and drops out of the target count.
#include <vector>

#include "platform/assets.h"
#include "platform/registry.h"
#include "platform/render.h"

namespace rc {

class CheckHit : public Component {
  RC_COMPONENT_CLASS(CheckHit)
 public:
  /// Height above the criminal at which the coin label appears, world units.
  static constexpr float kLabelHeight = 4.0f;

  Ref<GameObject> Marker;
  /// The alternative figures; one of them stays active.
  std::vector<Ref<GameObject>> AnimatedPlayerPick;
  TemplateRef PlusCoins;
  Ref<GameObject> MiddleSpin;
  /// Draws the body; the colour of its material is the criminal's body colour.
  Ref<GameObject> Body;
  /// While set, the body fades out by one alpha unit per second.
  bool FadeBody = false;
  MaterialRef HitMeMat;
  TemplateRef Bandanna;
  /// The head joint, found on the first frame in avatar-mask mode.
  Ref<GameObject> TheHead;
  TemplateRef SpawnableRagDol;

  /// Kills the criminal: ragdoll, coin label, coins, haptic pulse, tag "Off", switched off.
  /// Later calls do nothing.
  void YouGotMe();

  /// The figure kept on the first frame (empty before it).
  const Ref<GameObject>& AnimatedPlayer() const { return animatedPlayer_; }
  bool Killed() const { return DoThisOnce != 0; }

  void Start() override;
  void Update() override;
  static void Describe(ClassBuilder<CheckHit>& c);

 private:
  Ref<GameObject> animatedPlayer_;
  std::vector<Ref<MeshRenderer>> fadingParts_;  // found at the fade's first step
  /// Coins paid before the earnings multiplier.
  float CoinScore = 1;
  int DoThisOnce = 0;
};

}  // namespace rc
