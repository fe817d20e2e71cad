#pragma once
// A broken piece that shrinks partly away ten seconds after it appears, thinning out the heaps
// left by earlier shots. It stops once its x scale is 60 or less and is never removed by this.
#include "platform/registry.h"
#include "platform/routine.h"

namespace rc {

class ShrinkAway : public Component {
  RC_COMPONENT_CLASS(ShrinkAway)
 public:
  /// True while shrinking.
  bool Shrink = false;

  void Start() override;
  void Update() override;

  static void Describe(ClassBuilder<ShrinkAway>& c);

 private:
  Routine StartShrinking();
};

}  // namespace rc
