#pragma once
// A zombie of survival mode: runs straight at the hostage, climbs whatever stands in its way
// (the fence, another zombie), drops down on the far side and freezes when it touches the
// hostage. It moves its transform directly each physics step, steered by short probes from
// three markers on its body; no forces, no navigation.
#include "platform/assets.h"
#include "platform/registry.h"
#include "platform/routine.h"

namespace rc {

class Animator;
class Collider;

class ClimbingMan : public Component {
  RC_COMPONENT_CLASS(ClimbingMan)
 public:
  // --- fields, in declaration order
  float runSpeed = 4;
  float runSpeedTemp = 0;
  float fallRunSpeed = 2;
  float rayRadius = 0.3f;
  bool gameStart = false;
  Ref<GameObject> hostageLocation;
  Ref<GameObject> raycastPos;
  Ref<GameObject> raycastTopPos;
  Ref<GameObject> raycastDownPos;
  Ref<Animator> characterAnimator;
  bool climbing = false;
  bool climbingUp = false;
  bool hit = false;
  float climbingUpDelay = 0.3f;
  TemplateRef ragdollCharacter;
  bool LookAtHostage = false;
  bool StopCharacter = false;
  float colExpand = 0;
  Ref<GameObject> agent;
  bool OnFence = false;
  float fallDownDelay = 0.5f;
  float fallForwardSpeed = 4;
  float fallDownSpeed = 8;
  bool fallDown = false;
  bool dontFall = true;
  float dontFallDelay = 0.3f;

  /// The hostage's reach stops growing here.
  static constexpr float kMaxHostageReach = 15;

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;

  /// Turns the zombie into its ragdoll; later calls do nothing.
  void HitCharacter();

  Routine ClimbingUp();
  Routine FallOffFence();

  float ClimbingSpeed() const { return climbingSpeed; }
  float RayLength() const { return rayLength; }

  static void Describe(ClassBuilder<ClimbingMan>& c);

 private:
  void TopProbe(Vec3 forward);

  float runSpeedMin = 4;
  float runSpeedMax = 7;
  float climbSpeed = 5.5f;
  float climbingUpSpeed = 6.6f;
  float climbingSpeed = 5.5f;
  float rayLength = 3;
};

}  // namespace rc
