#pragma once
// Keeps the level camera turned towards its target while the player aims.
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class CamLookAT : public Component {
  RC_COMPONENT_CLASS(CamLookAT)
 public:
  /// The object the camera keeps facing.
  Ref<GameObject> target;

  /// Points this object's forward at the target's world position, world up as up.
  void Update() override;

  static void Describe(ClassBuilder<CamLookAT>& c) { c.Field("target", &CamLookAT::target); }
};

}  // namespace rc
