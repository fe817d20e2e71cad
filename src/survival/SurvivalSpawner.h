#pragma once
// Survival waves. The class-wide tally and flags live here because the level's reward code reads
// them; the wave controller itself comes with the survival work.
#include "platform/registry.h"

namespace rc {

class SurvivalSpawner : public Component {
  RC_COMPONENT_CLASS(SurvivalSpawner)
 public:
  /// Coins earned in this survival run.
  static inline float CoinTally = 25;
  static inline bool HostageKilled = false;
  static inline bool ReplayUsed = false;
  static void Describe(ClassBuilder<SurvivalSpawner>& c) {
    c.Static("CoinTally", &CoinTally).Static("HostageKilled", &HostageKilled).Static("ReplayUsed", &ReplayUsed);
  }
};

}  // namespace rc
