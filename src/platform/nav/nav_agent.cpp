// The navigation components: they only tell the module when they come and go.
#include "platform/nav/nav_module.h"

namespace rc {

RC_COMPONENT(NavMeshAgent)
RC_COMPONENT(NavMeshObstacle)
RC_COMPONENT(NavMeshBounds)

void NavMeshAgent::Describe(ClassBuilder<NavMeshAgent>& c) {
  c.Field("speed", &NavMeshAgent::speed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("radius", &NavMeshAgent::radius)
      .Field("height", &NavMeshAgent::height);
}

NavMeshAgent::~NavMeshAgent() {
  // module_ is set only while the agent is registered, so after OnDisable, or once the module has
  // gone, there is nothing left to undo.
  if (module_) module_->RemoveAgent(this);
}

bool NavMeshAgent::SetDestination(Vec3 target) {
  if (!IsActiveAndEnabled()) return false;
  destination_ = target;
  hasDestination_ = true;
  arrived_ = false;
  destinationSent_ = false;
  // An agent outside the crowd keeps the target in destination_, and JoinCrowd sends it later.
  // That is why arrived_ is cleared above: JoinCrowd sends nothing for an agent that has arrived.
  if (module_) module_->SendDestination(*this);
  return true;
}

void NavMeshAgent::Stop() {
  // With this flag cleared, a rebuild that puts the agent into a new crowd sends no target, so it
  // stays stopped.
  hasDestination_ = false;
  arrived_ = false;
  velocity_ = Vec3(0);
  if (module_) module_->StopAgent(*this);
}

void NavMeshAgent::OnEnable() {
  if (NavModule* m = Engine::Current().Module<NavModule>()) m->AddAgent(this);
}

void NavMeshAgent::OnDisable() {
  velocity_ = Vec3(0);
  if (module_) module_->RemoveAgent(this);
}

NavMeshObstacle::~NavMeshObstacle() {
  if (module_) module_->RemoveObstacle(this);
}

void NavMeshObstacle::OnEnable() {
  if (NavModule* m = Engine::Current().Module<NavModule>()) m->AddObstacle(this);
}

void NavMeshObstacle::OnDisable() {
  if (module_) module_->RemoveObstacle(this);
}

void NavMeshBounds::Describe(ClassBuilder<NavMeshBounds>& c) { c.Field("size", &NavMeshBounds::size); }

// Boxes are read only during a build, so one that appears has to ask for a new one.
void NavMeshBounds::OnEnable() { Nav::MarkDirty(); }

}  // namespace rc
