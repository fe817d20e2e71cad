/*
 * Two ways lead to the bang: a rocket's touch, which DoOnce limits to one, and a direct ExplodeNow
 * call, which ignores DoOnce.
 */
#include "rockets/ExplosionTnt.h"

#include "platform/physics.h"
#include "platform/scene.h"
#include "rockets/BlastTargets.h"

namespace rc {

RC_COMPONENT(ExplosionTnt)

void ExplosionTnt::Describe(ClassBuilder<ExplosionTnt>& c) {
  c.Field("radius", &ExplosionTnt::radius).Field("power", &ExplosionTnt::power).Field("DoOnce", &ExplosionTnt::DoOnce);
  c.Method("ExplodeNow", &ExplosionTnt::ExplodeNow);
}

void ExplosionTnt::OnTriggerEnter(Collider& other) {
  if (!other.Owner().CompareTag("Rocket") || DoOnce != 0) return;
  // The crate lingers for 0.3 seconds, so this keeps a second rocket touch from setting it off
  // again.
  DoOnce = 1;
  ExplodeNow();
}

void ExplosionTnt::ExplodeNow() {
  ++bangs_;
  // Landmarks stand up to TNT, and crates do not set each other off.
  Blast::Dispatch(Owner().Position(), radius, power, Blast::Spares{.landmarks = true, .crates = true, .fences = true},
                  found_);
  Destroy(&Owner(), kRemoveAfterSeconds);
}

}  // namespace rc
