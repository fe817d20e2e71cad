#include "rockets/BlastTargets.h"

#include "platform/physics.h"
#include "rockets/IsEiffelTower.h"
#include "rockets/KillCar.h"
#include "rockets/PassBitBlockColor.h"
#include "rockets/QuickBreak.h"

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

}  // namespace rc::Blast
