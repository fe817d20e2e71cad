#include "rockets/ExplosionCar.h"

#include "platform/scene.h"
#include "rockets/BlastTargets.h"
#include "rockets/ExplosionPush.h"

namespace rc {

RC_COMPONENT(ExplosionCar)

void ExplosionCar::Describe(ClassBuilder<ExplosionCar>& c) {
  c.Field("radius", &ExplosionCar::radius).Field("power", &ExplosionCar::power);
}

void ExplosionCar::Start() {
  // Only wrecks: a car still driving is for the blasts to wreck, not for this push to shove.
  Blast::PushTagged(Owner().Position(), radius, power, "Car", [](GameObject& o) { return Blast::CarIsWrecked(o); });
  Destroy(&Owner());
}

}  // namespace rc
