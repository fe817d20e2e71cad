#pragma once
// The aim probe. Its count of criminals in reach is class-wide because shooting reads it; the
// probe itself comes with the aiming work.
#include "platform/registry.h"

namespace rc {

class RayBallChecker : public Component {
  RC_COMPONENT_CLASS(RayBallChecker)
 public:
  /// Criminals inside the aim probe.
  static inline int MenInZone = 0;
  static void Describe(ClassBuilder<RayBallChecker>& c) {
    c.Static("MenInZone", &MenInZone);
  }
};

}  // namespace rc
