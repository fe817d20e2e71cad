#pragma once
// Turns an object slowly about its own vertical axis (a turntable for the scenery).
#include "platform/registry.h"

namespace rc {

class RotateWorld : public Component {
  RC_COMPONENT_CLASS(RotateWorld)
 public:
  /// Degrees per game second about the local up axis.
  float spinSpeed = 3;

  void Update() override;

  static void Describe(ClassBuilder<RotateWorld>& c) { c.Field("spinSpeed", &RotateWorld::spinSpeed); }
};

}  // namespace rc
