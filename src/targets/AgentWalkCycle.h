#pragma once
// Keeps a walking figure's legs in step with its navigation agent: the figure's Animator gets
// the agent's speed as "Speed" (it stands when that is near 0) and plays its walk at "WalkSpeed"
// times the authored pace, so feet neither skate nor run on the spot.
#include "platform/registry.h"

namespace rc {

class Animator;
class NavMeshAgent;

class AgentWalkCycle : public Component {
  RC_COMPONENT_CLASS(AgentWalkCycle)
 public:
  /// Units per second the walk clip covers at its authored pace.
  float StridePace = 1.5f;
  /// The slowest playback of the walk, so a figure easing to a stop still moves its legs.
  float SlowestPlayback = 0.4f;

  void Start() override;
  void Update() override;
  static void Describe(ClassBuilder<AgentWalkCycle>& c);

 private:
  Ref<NavMeshAgent> agent_;
  Ref<Animator> animator_;
};

}  // namespace rc
