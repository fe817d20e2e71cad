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
      body->AddForce(Dir::up * kKickImpulse, ForceMode::Impulse);
      if (Tumble != 0) {
        float heading = Random::Range(0.0f, 360.0f) * 3.14159265f / 180.0f;
        Vec3 axis{std::cos(heading), 0, std::sin(heading)};
        body->SetAngularVelocity(axis * (Tumble * 3.14159265f / 180.0f));
      }
    }
  }
  if (GameObject* child = RagDolChild.Get()) child->DetachToRoot();
  StartRoutine(DelayFade());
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
  if (FadeBody) FigureRig::FadeFigure(MyBody.Get(), &Owner(), Time::DeltaTime());
}

}  // namespace rc
