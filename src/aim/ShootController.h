#pragma once
// Firing rockets. The class-wide flags are shared with the rockets and the power-up offers; the
// shooting itself comes with the aiming work.
#include "platform/registry.h"

namespace rc {

class ShootController : public Component {
  RC_COMPONENT_CLASS(ShootController)
 public:
  /// A rocket is in flight and no new one may be fired.
  static inline bool RocketInPlay = false;
  /// Each shot fires three rockets.
  static inline bool FrenxyMode = false;
  /// Fast shooting must stop.
  static inline bool CancelRapidFire = false;
  static void Describe(ClassBuilder<ShootController>& c) {
    c.Static("RocketInPlay", &RocketInPlay).Static("FrenxyMode", &FrenxyMode).Static("CancelRapidFire", &CancelRapidFire);
  }
};

}  // namespace rc
