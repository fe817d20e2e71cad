#include "targets/TargetMark.h"

#include <cmath>

#include "platform/render.h"
#include "platform/time.h"

namespace rc {

RC_COMPONENT(TargetMark)

void TargetMark::Describe(ClassBuilder<TargetMark>& c) {
  c.Field("Arrow", &TargetMark::Arrow)
      .Field("Figure", &TargetMark::Figure)
      .Field("LitSprite", &TargetMark::LitSprite)
      .Field("LitOutline", &TargetMark::LitOutline)
      .Field("BobHeight", &TargetMark::BobHeight)
      .Field("BobSeconds", &TargetMark::BobSeconds);
}

void TargetMark::Start() {
  // Found once: the figure's parts do not change while the criminal lives, and a criminal
  // chooses among its looks before this runs or in the same first frame, so the inactive looks
  // are taken too.
  if (GameObject* fig = Figure.Get())
    for (MeshRenderer* r : fig->GetComponentsInChildren<MeshRenderer>(true))
      if (r->outlineColor.a > 0) parts_.push_back({r, r->outlineColor});
  if (GameObject* a = Arrow.Get()) {
    arrow_ = a->GetComponent<SpriteRenderer>();
    arrowRest_ = a->LocalPosition();
    if (arrow_) restSprite_ = arrow_->sprite;
  }
  // Neighbours bob out of step, so a crowd does not pulse as one.
  const Vec3 p = Owner().Position();
  phase_ = std::fmod(std::fabs(p.x * 0.37f + p.z * 0.61f), 1.0f);
}

void TargetMark::Light() {
  litFrame_ = Time::FrameCount();
  everLit_ = true;
}

void TargetMark::Show(bool lit) {
  shownLit_ = lit;
  for (Part& p : parts_) p.renderer->outlineColor = lit ? LitOutline : p.rest;
  if (arrow_ && LitSprite) arrow_->sprite = lit ? LitSprite : restSprite_;
}

void TargetMark::Update() {
  // Whichever of us and the disc runs first in a frame, a criminal lit in the last one is still
  // inside it.
  const bool lit = everLit_ && litFrame_ + 1 >= Time::FrameCount();
  if (lit != shownLit_) Show(lit);
  if (GameObject* a = Arrow.Get(); a && BobSeconds > 0) {
    const double t = Time::Now() / BobSeconds + phase_;
    const float up = BobHeight * 0.5f * (1.0f - static_cast<float>(std::cos(2.0 * 3.14159265358979 * t)));
    a->SetLocalPosition(arrowRest_ + Vec3(0, up, 0));
  }
}

}  // namespace rc
