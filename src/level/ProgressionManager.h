#pragma once
// Power-up offers during a level. The class-wide flags live here because the level, shooting
// and rocket code read them; the offers themselves come with the power-up work.
#include "platform/registry.h"

namespace rc {

class ProgressionManager : public Component {
  RC_COMPONENT_CLASS(ProgressionManager)
 public:
  /// The three-way-shot offer is on screen.
  static inline bool ShowFrenzyButton = false;
  /// The add-five or rapid-fire reward has been granted in this level.
  static inline bool AddFiveUsed = false;
  /// The rapid-fire reward is running.
  static inline bool RapidFireMode = false;
  /// The cluster-rocket offer is on screen.
  static inline bool ShowClusterButton = false;
  /// The cluster-rocket reward is running.
  static inline bool ScatterActive = false;
  static void Describe(ClassBuilder<ProgressionManager>& c) {
    c.Static("ShowFrenzyButton", &ShowFrenzyButton)
        .Static("AddFiveUsed", &AddFiveUsed)
        .Static("RapidFireMode", &RapidFireMode)
        .Static("ShowClusterButton", &ShowClusterButton)
        .Static("ScatterActive", &ScatterActive);
  }
};

}  // namespace rc
