/*
 * Start passes double its power, 1000 for the default 500, to the shared push, and nothing here
 * removes the object.
 */
#include "rockets/ExplosionHelper.h"

#include "rockets/ExplosionPush.h"

namespace rc {

RC_COMPONENT(ExplosionHelper)

void ExplosionHelper::Describe(ClassBuilder<ExplosionHelper>& c) {
  c.Field("radius", &ExplosionHelper::radius).Field("power", &ExplosionHelper::power);
}

void ExplosionHelper::Start() { Blast::PushTagged(Owner().Position(), radius, power * 2, "BitBlocks"); }

}  // namespace rc
