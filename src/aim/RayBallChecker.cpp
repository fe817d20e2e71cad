#include "aim/RayBallChecker.h"

#include "platform/physics.h"

namespace rc {

RC_COMPONENT(RayBallChecker)

void RayBallChecker::Describe(ClassBuilder<RayBallChecker>& c) {
  c.Field("ShowMenInZOne", &RayBallChecker::ShowMenInZOne);
  c.Static("MenInZone", &MenInZone);
}

void RayBallChecker::OnEnable() {
  // Colliders that were inside while the ball was away left without a leave event; the entries
  // that follow the ball's return rebuild the count from nothing.
  MenInZone = 0;
  ShowMenInZOne = 0;
}

void RayBallChecker::Update() { MenInZone = ShowMenInZOne / 2; }

void RayBallChecker::OnTriggerEnter(Collider& other) {
  if (other.Owner().CompareTag("Criminal")) ++ShowMenInZOne;
}

void RayBallChecker::OnTriggerExit(Collider& other) {
  if (other.Owner().CompareTag("Criminal")) --ShowMenInZOne;
}

}  // namespace rc
