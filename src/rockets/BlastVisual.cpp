/*
 * Start plays the particles and schedules removal of the whole object, while Update animates the
 * flash ball on its own clock and switches it off early.
 */
#include "rockets/BlastVisual.h"

#include "platform/render.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace rc {

RC_COMPONENT(BlastVisual)

void BlastVisual::Describe(ClassBuilder<BlastVisual>& c) {
  c.Field("flash", &BlastVisual::flash)
      .Field("flashSize", &BlastVisual::flashSize)
      .Field("flashSeconds", &BlastVisual::flashSeconds)
      .Field("lifeSeconds", &BlastVisual::lifeSeconds);
}

void BlastVisual::Start() {
  Owner().DetachToRoot();
  for (ParticleSystem* p : Owner().GetComponentsInChildren<ParticleSystem>()) p->Play();
  Destroy(&Owner(), lifeSeconds);
}

void BlastVisual::Update() {
  GameObject* ball = flash.Get();
  if (!ball || !ball->ActiveSelf()) return;
  age_ += Time::DeltaTime();
  // A zero or negative duration counts as finished, which avoids the division and hides the ball
  // on the first update.
  const float t = flashSeconds > 0 ? Clamp01(age_ / flashSeconds) : 1.0f;
  // Swells fast and thins out as it grows, the way a fireball's flash does.
  const float grow = 1.0f - (1.0f - t) * (1.0f - t);
  // Halfway, t = 0.5 gives grow = 0.75, so a flashSize of 6 shows at 4.95.
  ball->SetLocalScale(Vec3(flashSize * (0.3f + 0.7f * grow)));
  if (auto* r = ball->GetComponent<MeshRenderer>()) r->GetMaterial()->color.a = 0.85f * (1.0f - t);
  if (t >= 1.0f) ball->SetActive(false);
}

}  // namespace rc
