#include "targets/FloatAway.h"

#include "platform/render.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace rc {

RC_COMPONENT(FloatAway)

void FloatAway::Describe(ClassBuilder<FloatAway>& c) {
  c.Field("riseSpeed", &FloatAway::riseSpeed)
      .Field("lifeSeconds", &FloatAway::lifeSeconds)
      .Field("fadeSeconds", &FloatAway::fadeSeconds);
}

void FloatAway::Start() {
  // The label is made turned like the criminal it rose from; its coin and plus sign read left
  // to right only when it is turned like the camera.
  if (Camera* cam = Camera::Main()) Owner().SetRotation(cam->Owner().Rotation());
}

void FloatAway::Update() {
  if (removing_) return;
  const float dt = Time::DeltaTime();
  age_ += dt;
  Owner().Translate(Dir::up * (riseSpeed * dt), Space::World);
  const float left = lifeSeconds - age_;
  const float alpha = fadeSeconds > 0 ? Clamp01(left / fadeSeconds) : 1.0f;
  for (SpriteRenderer* s : Owner().GetComponentsInChildren<SpriteRenderer>()) s->color.a = alpha;
  if (left <= 0) {
    removing_ = true;
    Destroy(&Owner());
  }
}

}  // namespace rc
