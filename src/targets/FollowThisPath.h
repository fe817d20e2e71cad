#pragma once
// A gang member: walks, on its navigation agent, to wherever its gang sends it.
#include "platform/registry.h"

namespace rc {

class FollowThisPath : public Component {
  RC_COMPONENT_CLASS(FollowThisPath)
 public:
  /// Where to walk; the gang points it at one of its waypoints.
  Ref<GameObject> TargetPos;
  /// Draws the member; the gang paints it in the gang's colour.
  Ref<GameObject> MyBody;

  /// Sends the member's agent to where TargetPos stands now.
  void FollowUpdate();

  void Start() override { FollowUpdate(); }
  static void Describe(ClassBuilder<FollowThisPath>& c);
};

}  // namespace rc
