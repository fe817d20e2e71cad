/*
 * Start sends one push through the shared query to bodies tagged "Rubble", then destroys its own
 * object, so nothing needs updating.
 */
#include "rockets/ExplosionCoin.h"

#include "platform/scene.h"
#include "rockets/ExplosionPush.h"

namespace rc {

RC_COMPONENT(ExplosionCoin)

void ExplosionCoin::Describe(ClassBuilder<ExplosionCoin>& c) {
  c.Field("radius", &ExplosionCoin::radius).Field("power", &ExplosionCoin::power);
}

void ExplosionCoin::Start() {
  Blast::PushTagged(Owner().Position(), radius, power, "Rubble");
  Destroy(&Owner());
}

}  // namespace rc
