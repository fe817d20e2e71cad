#include "targets/SpawnedRagdol.h"

#include <cmath>

#include "platform/physics.h"
#include "platform/random.h"
#include "platform/time.h"
#include "settings/UAGlobals.h"
#include "targets/FigureRig.h"

namespace rc {

RC_COMPONENT(SpawnedRagdol)

void SpawnedRagdol::Describe(ClassBuilder<SpawnedRagdol>& c) {
  c.Field("ColorMeIn", &SpawnedRagdol::ColorMeIn)
      .Field("MyBody", &SpawnedRagdol::MyBody)
      .Field("RagDolChild", &SpawnedRagdol::RagDolChild)
      .Field("MiddleSpin", &SpawnedRagdol::MiddleSpin)
      .Field("Bandanna", &SpawnedRagdol::Bandanna)
      .Field("TheHead", &SpawnedRagdol::TheHead)
      .Field("Tumble", &SpawnedRagdol::Tumble);
}

void SpawnedRagdol::ApplyColour() { FigureRig::PaintBody(MyBody.Get(), ColorMeIn); }

void SpawnedRagdol::Start() {
  if (UAGlobals::AvatarMaskMode) {
    if (GameObject* head = FigureRig::FitMask(Owner(), Bandanna)) TheHead = head->SelfRef();
  }
  ApplyColour();
  if (GameObject* spin = MiddleSpin.Get()) {
    if (auto* body = spin->GetComponent<Rigidbody>()) {
      if (Tumble != 0) SpinWhole(spin->Position());
      body->AddForce(Dir::up * kKickImpulse, ForceMode::Impulse);
    }
  }
  if (GameObject* child = RagDolChild.Get()) child->DetachToRoot();
  StartRoutine(DelayFade());
}

void SpawnedRagdol::SpinWhole(Vec3 pivot) {
  const float heading = Random::Range(0.0f, 360.0f) * kRadians;
  const Vec3 spin = Vec3(std::cos(heading), 0, std::sin(heading)) * (Tumble * kRadians);
  // Every bone turns as part of one rigid figure, each moving along its circle about the pivot,
  // so the joints carry no load from the spin and nothing is torn about on the first step.
  for (Rigidbody* body : Owner().GetComponentsInChildren<Rigidbody>(true)) {
    body->SetAngularVelocity(spin);
    body->SetVelocity(body->Velocity() + glm::cross(spin, body->Owner().Position() - pivot));
  }
}

Routine SpawnedRagdol::DelayFade() {
  co_await Wait(kFadeDelaySeconds);
  FadeBody = true;
  co_await Wait(kFadeSeconds);
  // Switching our own object off stops this routine; let the timer pass do it, after the
  // routine has returned.
  Invoke(
      [this] {
        FadeBody = false;
        Owner().SetActive(false);
      },
      0);
}

void SpawnedRagdol::Update() {
  if (!FadeBody) return;
  const float alpha = FigureRig::FadeFigure(MyBody.Get(), &Owner(), Time::DeltaTime(), fadingParts_);
  if (alpha > 0 || fadedOut_) return;
  // Nobody sees the figure any more, yet its eleven jointed bones would go on tumbling and
  // knocking blocks about for the rest of the fade. The root itself stays on until the fade's
  // end, as it always has.
  fadedOut_ = true;
  for (const auto& child : Owner().Children()) child->SetActive(false);
}

}  // namespace rc
