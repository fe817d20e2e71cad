#pragma once
// Drives a car straight along its road until it is wrecked.
#include "platform/registry.h"

namespace rc {

class JustDrive : public Component {
  RC_COMPONENT_CLASS(JustDrive)
 public:
  /// World units per second. The car models face their local -Z, so that is the way they go.
  float speed = 20;

  void Update() override;

  static void Describe(ClassBuilder<JustDrive>& c);
};

}  // namespace rc
