#pragma once
// On the rapid-fire countdown display: its animation's end stops fast shooting.
#include "platform/registry.h"

namespace rc {

class RapidModeOver : public Component {
  RC_COMPONENT_CLASS(RapidModeOver)
 public:
  /// Animation event at the end of the countdown.
  void RapidModeFinished();

  static void Describe(ClassBuilder<RapidModeOver>& c);
};

}  // namespace rc
