#pragma once
// The wreck push: thrown by a wrecked car's explode point, it tosses nearby wrecks and goes.
#include "platform/registry.h"

namespace rc {

class ExplosionCar : public Component {
  RC_COMPONENT_CLASS(ExplosionCar)
 public:
  /// World units.
  float radius = 10;
  float power = 400;

  void Start() override;
  static void Describe(ClassBuilder<ExplosionCar>& c);
};

}  // namespace rc
