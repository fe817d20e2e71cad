#include "rockets/ExplosionZone.h"

#include "platform/physics.h"
#include "platform/scene.h"
#include "rockets/BlastTargets.h"
#include "rockets/ExplosionTnt.h"
#include "settings/HapticGate.h"
#include "shop/UpGradeManager.h"
#include "targets/CheckHit.h"

namespace rc {

RC_COMPONENT(ExplosionZone)

void ExplosionZone::Describe(ClassBuilder<ExplosionZone>& c) {
  c.Field("radius", &ExplosionZone::radius)
      .Field("power", &ExplosionZone::power)
      .Field("isScatterBomb", &ExplosionZone::isScatterBomb)
      .Field("CanExplode", &ExplosionZone::CanExplode);
}

void ExplosionZone::Start() {
  if (isScatterBomb) {
    radius = kScatterRadius;
    power = kScatterPower;
  } else {
    radius = UpGradeManager::BlastRadius;
    power = UpGradeManager::BlastPower;
  }
  StartRoutine(EndBlast());
  HapticPulse();

  const Vec3 centre = Owner().Position();
  Physics::OverlapSphere(centre, radius, found_);
  // Each test sees what the ones before it did: a criminal killed here is already "Off" and
  // switched off when its push is applied.
  for (Collider* col : found_) {
    GameObject& o = col->Owner();
    Rigidbody* body = Blast::BodyOn(o);
    if (!body) continue;
    if (o.CompareTag("ExplodableSection")) Blast::BreakSection(o, true);
    if (o.CompareTag("TNT")) {
      if (auto* tnt = o.GetComponent<ExplosionTnt>()) tnt->ExplodeNow();
    }
    if (o.CompareTag("Criminal")) {
      if (auto* target = o.GetComponent<CheckHit>()) target->YouGotMe();
      Blast::Push(*body, power, centre, radius);
    }
    if (o.CompareTag("BitBlocks") || o.CompareTag("Rubble")) Blast::Push(*body, power, centre, radius);
    if (o.CompareTag("Breakable")) Blast::BreakProp(o);
    if (o.CompareTag("Fence")) {
      body->SetIsKinematic(false);
      o.SetLayer(Layers::ReleasedFence);
    }
    if (o.CompareTag("Car")) {
      Blast::WreckCarOnce(o);
      Blast::Push(*body, power, centre, radius);
    }
  }
}

void ExplosionZone::Update() {
  if (!CanExplode) return;
  const Vec3 centre = Owner().Position();
  Physics::OverlapSphere(centre, radius, found_);
  for (Collider* col : found_) {
    GameObject& o = col->Owner();
    if (!o.CompareTag("Off")) continue;
    if (Rigidbody* body = Blast::BodyOn(o)) Blast::Push(*body, power, centre, radius);
  }
}

Routine ExplosionZone::EndBlast() {
  co_await Wait(kLifeSeconds);
  CanExplode = false;
  Destroy(&Owner());
}

}  // namespace rc
