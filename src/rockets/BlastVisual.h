#pragma once
// The look of a blast: fire, smoke and a flash that outlive the blast itself, which is gone
// after a few frames. It leaves its parent on the first frame and removes itself when done.
#include "platform/registry.h"

namespace rc {

class BlastVisual : public Component {
  RC_COMPONENT_CLASS(BlastVisual)
 public:
  /// A ball that swells to `flashSize` world units across and fades over `flashSeconds`.
  Ref<GameObject> flash;
  float flashSize = 6;
  float flashSeconds = 0.25f;
  /// Game seconds until the effect removes itself.
  float lifeSeconds = 2.5f;

  void Start() override;
  void Update() override;
  static void Describe(ClassBuilder<BlastVisual>& c);

 private:
  float age_ = 0;
};

}  // namespace rc
