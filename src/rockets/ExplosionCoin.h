#pragma once
// The coin push: throws the rubble around it once, on its first frame, and goes.
#include "platform/registry.h"

namespace rc {

class ExplosionCoin : public Component {
  RC_COMPONENT_CLASS(ExplosionCoin)
 public:
  /// World units.
  float radius = 10;
  float power = 400;

  void Start() override;
  static void Describe(ClassBuilder<ExplosionCoin>& c);
};

}  // namespace rc
