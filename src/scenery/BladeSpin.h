#pragma once
// Turns scenery (windmill sails, fan blades, signs) steadily about one of its own axes.
#include "platform/registry.h"

namespace rc {

class BladeSpin : public Component {
  RC_COMPONENT_CLASS(BladeSpin)
 public:
  /// Degrees per game second.
  float SpinSpeed = 500;
  /// Turn about the local right axis instead of the local up axis.
  bool Other = false;
  /// Use SpeedCustomMode instead of SpinSpeed.
  bool CustomSpeed = false;
  /// Degrees per game second, when CustomSpeed is set.
  float SpeedCustomMode = 100;

  void Update() override;

  static void Describe(ClassBuilder<BladeSpin>& c) {
    c.Field("SpinSpeed", &BladeSpin::SpinSpeed)
        .Field("Other", &BladeSpin::Other)
        .Field("CustomSpeed", &BladeSpin::CustomSpeed)
        .Field("SpeedCustomMode", &BladeSpin::SpeedCustomMode);
  }
};

}  // namespace rc
