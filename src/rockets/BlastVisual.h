#pragma once
// The look of a blast: a flash, a fireball, a shock ring, fire, smoke and dust that outlive the
// blast itself, which is gone after a few frames, and a scorch mark that stays. It leaves its
// parent on the first frame and removes itself when done (the scorch mark excepted). On a rocket
// blast every part is sized by the blast radius the upgrades give, so a bigger blast looks bigger.
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class BlastVisual : public Component {
  RC_COMPONENT_CLASS(BlastVisual)
 public:
  /// A ball that swells to `flashSize` world units across and fades over `flashSeconds`: the
  /// white-hot first frames.
  Ref<GameObject> flash;
  float flashSize = 6;
  float flashSeconds = 0.25f;
  /// A ball that grows to `fireballSize` world units across over `fireballGrowSeconds`, then
  /// darkens and fades out by `fireballSeconds`.
  Ref<GameObject> fireball;
  float fireballSize = 5;
  float fireballGrowSeconds = 0.15f;
  float fireballSeconds = 0.5f;
  /// A flat ring that runs out to `ringSize` world units across over `ringSeconds`, fading.
  Ref<GameObject> shockRing;
  float ringSize = 16;
  float ringSeconds = 0.35f;
  /// A dark disc `scorchSize` world units across, laid on the first fixed surface found within
  /// `scorchReach` below the blast; it stays for the rest of the level.
  Ref<GameObject> scorch;
  float scorchSize = 6;
  float scorchReach = 4;
  /// The blast radius the sizes above are meant for; 0 leaves every size as it is.
  float baseRadius = 0;
  /// Game seconds until the effect removes itself.
  float lifeSeconds = 2.5f;

  void Start() override;
  void Update() override;
  static void Describe(ClassBuilder<BlastVisual>& c);

  /// How much bigger than authored this effect is drawn: the blast's radius over `baseRadius`,
  /// kept within reason so a tiny or huge radius still reads as a blast.
  float SizeFactor() const { return size_; }

 private:
  void ScaleTo(float factor);
  void LayScorch();
  float age_ = 0;
  float size_ = 1;
};

}  // namespace rc
