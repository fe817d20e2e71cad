#pragma once
// Throws the loose blocks of a freshly broken section once, twice as hard as its power says,
// then stays as an idle marker.
#include "platform/registry.h"

namespace rc {

class ExplosionHelper : public Component {
  RC_COMPONENT_CLASS(ExplosionHelper)
 public:
  /// World units.
  float radius = 10;
  float power = 500;

  void Start() override;
  static void Describe(ClassBuilder<ExplosionHelper>& c);
};

}  // namespace rc
