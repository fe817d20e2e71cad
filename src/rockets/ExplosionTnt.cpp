#include "rockets/ExplosionTnt.h"

#include "platform/physics.h"
#include "platform/scene.h"
#include "rockets/BlastTargets.h"
#include "targets/CheckHit.h"

namespace rc {

RC_COMPONENT(ExplosionTnt)

void ExplosionTnt::Describe(ClassBuilder<ExplosionTnt>& c) {
  c.Field("radius", &ExplosionTnt::radius).Field("power", &ExplosionTnt::power).Field("DoOnce", &ExplosionTnt::DoOnce);
  c.Method("ExplodeNow", &ExplosionTnt::ExplodeNow);
}

void ExplosionTnt::OnTriggerEnter(Collider& other) {
  if (!other.Owner().CompareTag("Rocket") || DoOnce != 0) return;
  DoOnce = 1;
  ExplodeNow();
}

void ExplosionTnt::ExplodeNow() {
  ++bangs_;
  const Vec3 centre = Owner().Position();
  Physics::OverlapSphere(centre, radius, found_);
  for (Collider* col : found_) {
    GameObject& o = col->Owner();
    Rigidbody* body = Blast::BodyOn(o);
    if (!body) continue;
    // Landmarks stand up to TNT, and crates do not set each other off.
    if (o.CompareTag("ExplodableSection")) Blast::BreakSection(o, false);
    if (o.CompareTag("Criminal")) {
      if (auto* target = o.GetComponent<CheckHit>()) target->YouGotMe();
      Blast::Push(*body, power, centre, radius);
    }
    if (o.CompareTag("BitBlocks") || o.CompareTag("Rubble")) Blast::Push(*body, power, centre, radius);
    if (o.CompareTag("Breakable")) Blast::BreakProp(o);
    if (o.CompareTag("Car")) {
      Blast::WreckCarOnce(o);
      Blast::Push(*body, power, centre, radius);
    }
  }
  Destroy(&Owner(), kRemoveAfterSeconds);
}

}  // namespace rc
