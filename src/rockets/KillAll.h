#pragma once
// The removal volume under the map: stray pieces that fall into it are removed.
#include "platform/registry.h"

namespace rc {

class Collider;

class KillAll : public Component {
  RC_COMPONENT_CLASS(KillAll)
 public:
  void OnTriggerEnter(Collider& other) override;
  static void Describe(ClassBuilder<KillAll>&) {}
};

}  // namespace rc
