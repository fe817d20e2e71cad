/*
 * Flies one small rocket with a per-frame move and two timers that start together. The first timer
 * only raises a flag, which Update reads to free the body; the second switches the object off. A
 * touch also ends with the object inactive, and that stops a timer still waiting.
 */
#include "rockets/ScatterRocket.h"

#include "platform/content.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "rockets/PassBitBlockColor.h"

namespace rc {

RC_COMPONENT(ScatterRocket)

void ScatterRocket::Describe(ClassBuilder<ScatterRocket>& c) {
  c.Field("GoToTarget", &ScatterRocket::GoToTarget)
      .Field("ExplosionDrop", &ScatterRocket::ExplosionDrop)
      .Field("ExplodeEffect", &ScatterRocket::ExplodeEffect);
}

void ScatterRocket::Start() {
  StartRoutine(FlyStraight());
  StartRoutine(GiveUp());
}

Routine ScatterRocket::FlyStraight() {
  co_await Wait(kStraightSeconds);
  GoToTarget = true;
}

Routine ScatterRocket::GiveUp() {
  // Counted from the start, not from the end of the straight flight, so 7 of the 8 seconds are
  // left once the body goes free.
  co_await Wait(kMaxFlightSeconds);
  Owner().SetActive(false);
}

void ScatterRocket::Update() {
  // The forward push continues after the body is freed, so the fall is added to it.
  Owner().Translate(Dir::forward * (kSpeed * Time::DeltaTime()), Space::Self);
  if (GoToTarget)
    if (auto* body = GetComponent<Rigidbody>()) body->SetIsKinematic(false);
}

void ScatterRocket::OnTriggerEnter(Collider& other) {
  // Several colliders can enter in the same step; the first one is the burst.
  if (burst_) return;
  burst_ = true;
  GameObject& hit = other.Owner();
  // Landmarks stand up to the touch; the blast may still break them.
  if (hit.CompareTag("ExplodableSection"))
    if (auto* section = hit.GetComponent<PassBitBlockColor>()) section->ExplodeThisPart();
  const Vec3 at = Owner().Position();
  if (const Template* t = ExplodeEffect.Get()) Instantiate(t, at, t->Root().rotation);
  if (const Template* t = ExplosionDrop.Get()) Instantiate(t, at, t->Root().rotation);
  Owner().SetActive(false);
}

}  // namespace rc
