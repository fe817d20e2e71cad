#include "rockets/BlastVisual.h"

#include <algorithm>

#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "rockets/ExplosionZone.h"

namespace rc {

RC_COMPONENT(BlastVisual)

namespace {
// Beyond these a blast reads as a puff or swallows the screen, whatever the radius says.
constexpr float kSmallestSize = 0.5f;
constexpr float kLargestSize = 2.0f;
// Fixed surfaces found under a blast that rests on loose blocks: each try starts just below
// the last body hit.
constexpr int kScorchTries = 8;
// Lifted off the surface so the mark never fights the ground for the same depth.
constexpr float kScorchLift = 0.03f;

float EaseOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

void SetAlpha(GameObject& o, float a) {
  if (auto* r = o.GetComponent<MeshRenderer>()) r->GetMaterial()->color.a = a;
}
}  // namespace

void BlastVisual::Describe(ClassBuilder<BlastVisual>& c) {
  c.Field("flash", &BlastVisual::flash)
      .Field("flashSize", &BlastVisual::flashSize)
      .Field("flashSeconds", &BlastVisual::flashSeconds)
      .Field("fireball", &BlastVisual::fireball)
      .Field("fireballSize", &BlastVisual::fireballSize)
      .Field("fireballGrowSeconds", &BlastVisual::fireballGrowSeconds)
      .Field("fireballSeconds", &BlastVisual::fireballSeconds)
      .Field("shockRing", &BlastVisual::shockRing)
      .Field("ringSize", &BlastVisual::ringSize)
      .Field("ringSeconds", &BlastVisual::ringSeconds)
      .Field("scorch", &BlastVisual::scorch)
      .Field("scorchSize", &BlastVisual::scorchSize)
      .Field("scorchReach", &BlastVisual::scorchReach)
      .Field("baseRadius", &BlastVisual::baseRadius)
      .Field("lifeSeconds", &BlastVisual::lifeSeconds);
}

void BlastVisual::Start() {
  // Read before leaving the parent: the blast that carries this effect says how big it is.
  if (baseRadius > 0)
    if (GameObject* parent = Owner().Parent())
      if (auto* zone = parent->GetComponent<ExplosionZone>()) {
        const float radius = ExplosionZone::RadiusFor(zone->isScatterBomb);
        if (radius > 0) ScaleTo(std::clamp(radius / baseRadius, kSmallestSize, kLargestSize));
      }
  Owner().DetachToRoot();
  LayScorch();
  for (ParticleSystem* p : Owner().GetComponentsInChildren<ParticleSystem>()) p->Play();
  Destroy(&Owner(), lifeSeconds);
  Update();
}

void BlastVisual::ScaleTo(float factor) {
  size_ = factor;
  flashSize *= factor;
  fireballSize *= factor;
  ringSize *= factor;
  scorchSize *= factor;
  for (ParticleSystem* p : Owner().GetComponentsInChildren<ParticleSystem>()) {
    p->speed *= factor;
    p->upwardSpeed *= factor;
    p->size *= factor;
    p->endSize *= factor;
  }
}

void BlastVisual::LayScorch() {
  GameObject* mark = scorch.Get();
  if (!mark) return;
  // Loose blocks and bodies move on; only a fixed surface keeps a mark where it was made. The
  // city's fixed surfaces are level, so the mark lies flat.
  Vec3 from = Owner().Position() + Dir::up * 0.5f;
  float left = scorchReach + 0.5f;
  for (int i = 0; i < kScorchTries && left > 0; ++i) {
    RaycastHit hit;
    if (!Physics::Raycast(from, Dir::down, left, &hit)) break;
    if (!hit.rigidbody && hit.collider && !hit.collider->IsTrigger()) {
      mark->DetachToRoot();
      mark->SetPosition(hit.point + hit.normal * kScorchLift);
      mark->SetRotation(Quat(1, 0, 0, 0));
      mark->SetLocalScale(Vec3(scorchSize, 1, scorchSize));
      mark->SetActive(true);
      return;
    }
    left -= hit.distance + 0.05f;
    from = hit.point + Dir::down * 0.05f;
  }
}

void BlastVisual::Update() {
  age_ += Time::DeltaTime();
  if (GameObject* ball = flash.Get(); ball && ball->ActiveSelf()) {
    const float t = flashSeconds > 0 ? Clamp01(age_ / flashSeconds) : 1.0f;
    // Swells fast and thins out as it grows, the way a flash does.
    ball->SetLocalScale(Vec3(flashSize * (0.3f + 0.7f * EaseOut(t))));
    SetAlpha(*ball, 0.95f * (1.0f - t));
    if (t >= 1.0f) ball->SetActive(false);
  }
  if (GameObject* ball = fireball.Get(); ball && ball->ActiveSelf()) {
    const float grow = fireballGrowSeconds > 0 ? Clamp01(age_ / fireballGrowSeconds) : 1.0f;
    const float fadeLength = std::max(1e-3f, fireballSeconds - fireballGrowSeconds);
    const float fade = Clamp01((age_ - fireballGrowSeconds) / fadeLength);
    ball->SetLocalScale(Vec3(fireballSize * (0.25f + 0.75f * EaseOut(grow)) * (1.0f + 0.15f * fade)));
    if (auto* r = ball->GetComponent<MeshRenderer>()) {
      // Yellow-white while it grows, deep orange as it burns out.
      Color& c = r->GetMaterial()->color;
      c = Color(1.0f, Lerp(0.82f, 0.32f, fade), Lerp(0.3f, 0.05f, fade), 0.95f * (1.0f - fade * fade));
    }
    if (fade >= 1.0f) ball->SetActive(false);
  }
  if (GameObject* ring = shockRing.Get(); ring && ring->ActiveSelf()) {
    const float t = ringSeconds > 0 ? Clamp01(age_ / ringSeconds) : 1.0f;
    const float across = ringSize * (0.15f + 0.85f * EaseOut(t));
    ring->SetLocalScale(Vec3(across, 1, across));
    SetAlpha(*ring, 0.8f * (1.0f - t));
    if (t >= 1.0f) ring->SetActive(false);
  }
}

}  // namespace rc
