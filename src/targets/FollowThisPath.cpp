#include "targets/FollowThisPath.h"

#include "platform/nav.h"

namespace rc {

RC_COMPONENT(FollowThisPath)

void FollowThisPath::Describe(ClassBuilder<FollowThisPath>& c) {
  c.Field("TargetPos", &FollowThisPath::TargetPos).Field("MyBody", &FollowThisPath::MyBody);
  c.Method("FollowUpdate", &FollowThisPath::FollowUpdate);
}

void FollowThisPath::FollowUpdate() {
  GameObject* target = TargetPos.Get();
  if (!target) return;
  // A killed member is switched off, and its agent with it: the call then does nothing.
  if (auto* agent = GetComponent<NavMeshAgent>()) agent->SetDestination(target->Position());
}

}  // namespace rc
