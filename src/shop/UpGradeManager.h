#pragma once
// Upgrades. The published values are class-wide because blasts, rockets and kill rewards read
// them; the shop itself comes with the upgrade work.
#include "platform/registry.h"

namespace rc {

class UpGradeManager : public Component {
  RC_COMPONENT_CLASS(UpGradeManager)
 public:
  static inline float BlastRadius = 0;
  static inline float BlastPower = 0;
  /// World units per second.
  static inline float RocketSpeed = 0;
  static inline float CoinEarnings = 0;
  static void Describe(ClassBuilder<UpGradeManager>& c) {
    c.Static("BlastRadius", &BlastRadius)
        .Static("BlastPower", &BlastPower)
        .Static("RocketSpeed", &RocketSpeed)
        .Static("CoinEarnings", &CoinEarnings);
  }
};

}  // namespace rc
