#pragma once
// The reach of the shot being aimed, drawn round the aim point: a disc as wide as the blast
// will be, and every criminal the blast would take lit up. It sits on the probe ball, so it
// shows exactly while the aiming aids do.
#include <vector>

#include "platform/registry.h"

namespace rc {

class Collider;

class BlastDisc : public Component {
  RC_COMPONENT_CLASS(BlastDisc)
 public:
  /// After the aim ray has put the probe ball where the shot lands this frame.
  static constexpr int ExecutionOrder = 10;

  void Update() override;
  static void Describe(ClassBuilder<BlastDisc>& c);

 private:
  float shownRadius_ = -1;
  std::vector<Collider*> found_;
};

}  // namespace rc
