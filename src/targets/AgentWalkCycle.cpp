/*
 * Start looks up the agent and the Animator once, and Update turns the agent's velocity into two
 * animation parameters each frame.
 */
#include "targets/AgentWalkCycle.h"

#include <algorithm>
#include <cmath>

#include "platform/anim.h"
#include "platform/nav.h"

namespace rc {

RC_COMPONENT(AgentWalkCycle)

void AgentWalkCycle::Describe(ClassBuilder<AgentWalkCycle>& c) {
  c.Field("StridePace", &AgentWalkCycle::StridePace).Field("SlowestPlayback", &AgentWalkCycle::SlowestPlayback);
}

void AgentWalkCycle::Start() {
  if (auto* a = GetComponent<NavMeshAgent>()) agent_ = a->SelfRef<NavMeshAgent>();
  if (auto* a = Owner().GetComponentInChildren<Animator>()) animator_ = a->SelfRef<Animator>();
}

void AgentWalkCycle::Update() {
  NavMeshAgent* agent = agent_.Get();
  Animator* anim = animator_.Get();
  if (!agent || !anim || !anim->IsActiveAndEnabled()) return;
  const Vec3 v = agent->Velocity();
  // Vertical movement is left out, so height changes do not quicken the legs.
  const float speed = std::sqrt(v.x * v.x + v.z * v.z);
  anim->SetFloat("Speed", speed);
  // At a pace of 1.5, speed 3 plays at 2, while speed 0.3 would give 0.2 and is raised to 0.4. The
  // floor of 0.01 prevents division by zero.
  anim->SetFloat("WalkSpeed", std::max(SlowestPlayback, speed / std::max(StridePace, 0.01f)));
}

}  // namespace rc
