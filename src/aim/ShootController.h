#pragma once
// Firing rockets: aiming aids and zoom while the finger is held, one rocket (three with the
// three-way power-up) at the aim point on release. The class-wide flags are shared with the
// rockets, the aim control and the power-up offers. Runs after MoveCam; MoveCam.h says why.
#include "platform/assets.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class ShootController : public Component {
  RC_COMPONENT_CLASS(ShootController)
 public:
  static constexpr int ExecutionOrder = -10;
  /// Vertical field of view while aiming and after a shot, degrees.
  static constexpr float kAimFieldOfView = 45;
  static constexpr float kShotFieldOfView = 70;

  /// A rocket is in flight and no new one may be fired.
  static inline bool RocketInPlay = false;
  /// Each shot fires three rockets.
  static inline bool FrenxyMode = false;
  /// Fast shooting must stop.
  static inline bool CancelRapidFire = false;

  /// Rapid fire: a shot leaves RocketInPlay clear, so the next release fires again at once.
  bool AllowFastShooting = false;
  /// The rocket template; its root carries RocketController.
  TemplateRef Rocket;
  /// Launch point of the single shot and of the second three-way rocket.
  Ref<GameObject> ShootFrom;
  /// Launch point of the first three-way rocket.
  Ref<GameObject> ShootFromLeft;
  /// Launch point of the third three-way rocket.
  Ref<GameObject> ShootFromMiddle;
  /// The aim point: target of the single shot and of the third three-way rocket.
  Ref<GameObject> TargetCurrentPos;
  /// Target of the first three-way rocket.
  Ref<GameObject> SplitPos1;
  /// Target of the second three-way rocket.
  Ref<GameObject> SplitPos2;
  Ref<GameObject> CrossHair;
  /// The aim probe ball, active while the finger is held.
  Ref<GameObject> RayBall;

  void Start() override;
  void Update() override;
  static void Describe(ClassBuilder<ShootController>& c);

 private:
  bool LevelRunning() const;
  void Fire();
  void SetFieldOfView(float degrees);
  /// Spawns a rocket at `from` flying to the current world position of `target`.
  GameObject* Launch(GameObject* from, GameObject* target);
};

}  // namespace rc
