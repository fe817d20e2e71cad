#pragma once
// A landmark section that carries its own broken version, built piece by piece beneath it and
// hidden until the landmark breaks. Only a rocket or a rocket blast breaks it, never a crate.
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class IsEiffelTower : public Component {
  RC_COMPONENT_CLASS(IsEiffelTower)
 public:
  /// 1 once the landmark has broken.
  int DoThisOnce = 0;
  /// The broken version: an inactive child carrying ColorMyBlocks.
  Ref<GameObject> BlockPop;
  /// Colour handed to the broken version (RGBA, 0 to 1).
  Color BitBlockPassCol{1, 1, 1, 1};

  /// Shows the broken version in the landmark's place and switches the landmark off; every
  /// call after the first does nothing.
  void ExplodeThisPart();

  static void Describe(ClassBuilder<IsEiffelTower>& c);
};

}  // namespace rc
