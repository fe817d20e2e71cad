#pragma once
// Puts the aim probe ball where the aim lands: every frame a ray from this object along its
// forward axis, and the ball moves to the first thing it hits. Objects on the ignore-ray layer
// (the ball itself, the markers, rockets in flight) do not stop it.
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class FinalAimChecker : public Component {
  RC_COMPONENT_CLASS(FinalAimChecker)
 public:
  /// The probe ball; it stays where it was when the ray hits nothing.
  Ref<GameObject> RayBall;

  void Update() override;
  static void Describe(ClassBuilder<FinalAimChecker>& c);
};

}  // namespace rc
