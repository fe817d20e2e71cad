#include "rockets/ShrinkAway.h"

#include "platform/math.h"
#include "platform/time.h"

namespace rc {

RC_COMPONENT(ShrinkAway)

void ShrinkAway::Describe(ClassBuilder<ShrinkAway>& c) { c.Field("Shrink", &ShrinkAway::Shrink); }

void ShrinkAway::Start() { StartRoutine(StartShrinking()); }

Routine ShrinkAway::StartShrinking() {
  co_await Wait(10.0f);
  Shrink = true;
}

void ShrinkAway::Update() {
  if (!Shrink) return;
  // A fraction of what is left each frame: fast at first, slowing towards the resting size.
  const float f = Clamp01(Time::DeltaTime());
  const Vec3 s = Owner().LocalScale();
  Owner().SetLocalScale(s + (Vec3(0) - s) * f);
  if (Owner().LocalScale().x <= 60.0f) Shrink = false;
}

}  // namespace rc
