#pragma once
// A rocket in flight: shows the chosen skin, flies straight to the point the shooter gave it,
// then on along its own up axis, and bursts on the first solid collider it touches.
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/registry.h"
#include "platform/routine.h"

namespace rc {

class Collider;

class RocketController : public Component {
  RC_COMPONENT_CLASS(RocketController)
 public:
  /// Game seconds after launch at which a cluster rocket lets its small rockets go.
  static constexpr float kScatterDelaySeconds = 1.8f;

  /// World units per second; replaced on the first frame by the upgraded speed.
  float speed = 70;
  /// The blast spawned at detonation (carries ExplosionZone).
  TemplateRef ExplosionDrop;
  /// World point the rocket flies to; written by the shooter before the first frame.
  Vec3 targetPosition{0, 0, 0};
  /// The visual burst spawned at detonation.
  TemplateRef ExplodeEffect;
  /// Set once the rocket is at or below the target's height; never cleared.
  bool reachedTarget = false;
  /// The object carrying the rocket's camera; its background takes the sky's lower colour.
  Ref<GameObject> MyCam;
  /// The scene object named "ColorManager", found on the first frame.
  Ref<GameObject> ColMan;
  /// One model per skin, indexed by skin number; all start inactive.
  std::vector<Ref<GameObject>> RocketModels;
  /// The cluster release.
  TemplateRef ScatterPop;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  static void Describe(ClassBuilder<RocketController>& c);

 private:
  Routine ReleaseCluster();
  void Detonate(Collider& other);
  bool detonated_ = false;
};

}  // namespace rc
