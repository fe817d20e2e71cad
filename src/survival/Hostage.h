#pragma once
// A hostage of survival mode: waves at its own speed, crouches when a zombie reaches it, and is
// set back to waving when the wave is replayed.
#include <vector>

#include "platform/registry.h"

namespace rc {

class Animator;

class Hostage : public Component {
  RC_COMPONENT_CLASS(Hostage)
 public:
  static constexpr float kSlowestWave = 0.2f;
  static constexpr float kFastestWave = 1.1f;

  Ref<Animator> anim;
  /// A reset of this hostage also resets the two in Other2.
  bool DoOthers = false;
  std::vector<Ref<GameObject>> Other2;

  void Start() override;
  void ResetMe();

  static void Describe(ClassBuilder<Hostage>& c);
};

}  // namespace rc
