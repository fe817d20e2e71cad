#pragma once
// One small rocket of a cluster: flies straight along its own forward axis, turns into a free
// body after a second so that it starts to fall, and bursts with a small blast on the first
// collider it meets, trigger volumes included.
#include "platform/assets.h"
#include "platform/registry.h"
#include "platform/routine.h"

namespace rc {

class Collider;

class ScatterRocket : public Component {
  RC_COMPONENT_CLASS(ScatterRocket)
 public:
  /// World units per second; fixed, the speed upgrade does not reach small rockets.
  static constexpr float kSpeed = 70.0f / 6.0f;
  /// Game seconds of straight flight before the body goes free.
  static constexpr float kStraightSeconds = 1.0f;
  /// Game seconds after which a small rocket that met nothing is switched off like a burst
  /// one. The catcher under the city stops every small rocket long before this; one that flies
  /// out past the catcher's edge would otherwise keep a body in the world for the whole level.
  static constexpr float kMaxFlightSeconds = 8.0f;

  /// Set after the straight flight; from then on the body is dynamic.
  bool GoToTarget = false;
  /// The small blast (ExplosionZone with isScatterBomb).
  TemplateRef ExplosionDrop;
  /// The visual burst.
  TemplateRef ExplodeEffect;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  static void Describe(ClassBuilder<ScatterRocket>& c);

 private:
  Routine FlyStraight();
  Routine GiveUp();
  bool burst_ = false;
};

}  // namespace rc
