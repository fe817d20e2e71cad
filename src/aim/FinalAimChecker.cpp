/*
 * Moves a referenced ball to wherever the owner's forward ray lands, once per update.
 */
#include "aim/FinalAimChecker.h"

#include "platform/physics.h"

namespace rc {

RC_COMPONENT(FinalAimChecker)

void FinalAimChecker::Describe(ClassBuilder<FinalAimChecker>& c) { c.Field("RayBall", &FinalAimChecker::RayBall); }

void FinalAimChecker::Update() {
  GameObject* ball = RayBall.Get();
  // A null reference skips the ray cast as well, since only the ball uses its result.
  if (!ball) return;
  RaycastHit hit;
  if (Physics::Raycast(Owner().Position(), Owner().Forward(), Physics::Infinity, &hit, Physics::DefaultRaycastLayers))
    ball->SetPosition(hit.point);
}

}  // namespace rc
