/*
 * Sizes a blast, lets it act on its surroundings once, then shoves bodies tagged "Off" each frame
 * until a timed routine removes the object. Start sets the radius and power that Update's pushes
 * reuse. Both query into found_, so its storage is reused.
 */
#include "rockets/ExplosionZone.h"

#include "platform/physics.h"
#include "platform/scene.h"
#include "rockets/BlastTargets.h"
#include "rockets/ImpactSounds.h"
#include "shop/UpGradeManager.h"

namespace rc {

RC_COMPONENT(ExplosionZone)

void ExplosionZone::Describe(ClassBuilder<ExplosionZone>& c) {
  c.Field("radius", &ExplosionZone::radius)
      .Field("power", &ExplosionZone::power)
      .Field("isScatterBomb", &ExplosionZone::isScatterBomb)
      .Field("CanExplode", &ExplosionZone::CanExplode);
}

// Static, so BlastVisual can size itself from the flag alone, whether or not Start has set radius
// yet.
float ExplosionZone::RadiusFor(bool scatterBomb) { return scatterBomb ? kScatterRadius : UpGradeManager::BlastRadius; }

void ExplosionZone::Start() {
  // Overwrites any radius and power loaded through the fields.
  radius = RadiusFor(isScatterBomb);
  power = isScatterBomb ? kScatterPower : UpGradeManager::BlastPower;
  StartRoutine(EndBlast());
  ImpactSounds::Blast(radius);

  Blast::Dispatch(Owner().Position(), radius, power, Blast::Spares{}, found_);
}

void ExplosionZone::Update() {
  if (!CanExplode) return;
  const Vec3 centre = Owner().Position();
  Physics::OverlapSphere(centre, radius, found_);
  for (Collider* col : found_) {
    GameObject& o = col->Owner();
    if (!o.CompareTag("Off")) continue;
    // A body with several colliders in range is pushed once for each.
    if (Rigidbody* body = Blast::BodyOn(o)) Blast::Push(*body, power, centre, radius);
  }
}

Routine ExplosionZone::EndBlast() {
  co_await Wait(kLifeSeconds);
  // Stops the pushes even if Update runs again before the object is gone.
  CanExplode = false;
  Destroy(&Owner());
}

}  // namespace rc
