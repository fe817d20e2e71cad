/*
 * Runs one overlap query for an explosion and acts on each collider found according to its
 * object's tag. Dispatch drives this, and the small helpers do nothing or return null when the
 * component they look for is absent. A body with two colliders is met twice and so pushed twice.
 */
#include "rockets/BlastTargets.h"

#include "platform/physics.h"
#include "rockets/ExplosionTnt.h"
#include "rockets/IsEiffelTower.h"
#include "rockets/KillCar.h"
#include "rockets/PassBitBlockColor.h"
#include "rockets/QuickBreak.h"
#include "targets/CheckHit.h"

namespace rc::Blast {

Rigidbody* BodyOn(GameObject& o) { return o.GetComponent<Rigidbody>(); }

void Push(Rigidbody& body, float power, Vec3 centre, float radius) {
  body.AddExplosionForce(power, centre, radius, kUpwardsModifier, ForceMode::Force);
}

void BreakSection(GameObject& o, bool landmarksToo) {
  if (auto* section = o.GetComponent<PassBitBlockColor>()) section->ExplodeThisPart();
  if (!landmarksToo) return;
  if (auto* landmark = o.GetComponent<IsEiffelTower>()) landmark->ExplodeThisPart();
}

void BreakProp(GameObject& o) {
  if (auto* prop = o.GetComponent<QuickBreak>()) prop->BreakDown();
}

bool CarIsWrecked(GameObject& o) {
  auto* car = o.GetComponent<KillCar>();
  return car && car->Used;
}

void WreckCarOnce(GameObject& o) {
  auto* car = o.GetComponent<KillCar>();
  if (car && !car->Used) car->KillThisCar();
}

void Dispatch(Vec3 centre, float radius, float power, Spares spares, std::vector<Collider*>& found) {
  Physics::OverlapSphere(centre, radius, found);
  for (Collider* col : found) {
    GameObject& o = col->Owner();
    Rigidbody* body = BodyOn(o);
    if (!body) continue;
    if (o.CompareTag("ExplodableSection")) BreakSection(o, !spares.landmarks);
    if (!spares.crates && o.CompareTag("TNT")) {
      // The crate's whole blast runs inside this call but fills the crate's own list, so this
      // loop's list stays intact. Crates spare other crates, which ends the nesting there.
      if (auto* tnt = o.GetComponent<ExplosionTnt>()) tnt->ExplodeNow();
    }
    if (o.CompareTag("Criminal")) {
      if (auto* target = o.GetComponent<CheckHit>()) target->YouGotMe();
      Push(*body, power, centre, radius);
    }
    if (o.CompareTag("BitBlocks") || o.CompareTag("Rubble")) Push(*body, power, centre, radius);
    if (o.CompareTag("Breakable")) BreakProp(o);
    if (!spares.fences && o.CompareTag("Fence")) {
      // A kinematic body ignores forces, so the fence has to be released before a later push can
      // move it.
      body->SetIsKinematic(false);
      o.SetLayer(Layers::ReleasedFence);
    }
    if (o.CompareTag("Car")) {
      // Wreck first: KillThisCar clears the kinematic flag and constraints, which lets the push
      // below move the body.
      WreckCarOnce(o);
      Push(*body, power, centre, radius);
    }
  }
}

}  // namespace rc::Blast
