#include "rockets/KillCar.h"

#include "level/GameManager.h"
#include "level/RewardFeedback.h"
#include "platform/content.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "rockets/ImpactSounds.h"

namespace rc {

RC_COMPONENT(KillCar)

void KillCar::Describe(ClassBuilder<KillCar>& c) {
  c.Field("ExplodePoint", &KillCar::ExplodePoint)
      .Field("Used", &KillCar::Used)
      .Field("Burnt", &KillCar::Burnt)
      .Field("CoinsDrop", &KillCar::CoinsDrop)
      .Field("Dead", &KillCar::Dead);
  c.Method("KillThisCar", &KillCar::KillThisCar);
}

namespace {
// Wreck and coins keep their template's own rotation: a burnt shell lands the way it was
// modelled, whichever way the car was driving.
void SpawnAt(const TemplateRef& ref, Vec3 position) {
  if (const Template* t = ref.Get()) Instantiate(t, position, t->Root().rotation);
}
}  // namespace

void KillCar::KillThisCar() {
  // The blasts test Used before calling, but TNT and a rocket blast can meet the same car in one
  // frame through different paths; a second wreck would pay the car twice.
  if (Used) return;
  Used = true;
  Dead = true;

  GameObject& car = Owner();
  car.DetachToRoot();
  if (auto* body = car.GetComponent<Rigidbody>()) {
    body->SetIsKinematic(false);
    body->SetConstraints(Constraint::None);
  }
  if (GameObject* point = ExplodePoint.Get()) {
    point->DetachToRoot();
    point->SetActive(true);
  }
  Vec3 at = car.Position();
  SpawnAt(Burnt, at);
  SpawnAt(CoinsDrop, at);
  ++GameManager::BankCarsHit;
  ImpactSounds::CarWrecked();
  RewardFeedback::Wreck(at);
  // Gone at the end of the frame, so the blast that called us still pushes the body now.
  Destroy(&car);
}

}  // namespace rc
