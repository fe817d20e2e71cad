#pragma once
// Camera shake. The request flag is class-wide because rockets raise it; the shake itself comes
// with the camera work.
#include "platform/registry.h"

namespace rc {

class CamShake : public Component {
  RC_COMPONENT_CLASS(CamShake)
 public:
  /// A camera shake is requested or running.
  static inline bool Shake = false;
  static void Describe(ClassBuilder<CamShake>& c) {
    c.Static("Shake", &Shake);
  }
};

}  // namespace rc
