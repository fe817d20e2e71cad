#include "platform/physics/waking_dispatcher.h"

namespace rc::physics_detail {

namespace {

bool Fast(const btCollisionObject* o) {
  const btRigidBody* rb = btRigidBody::upcast(o);
  if (!rb || rb->isStaticOrKinematicObject()) return false;
  const btScalar limit = rb->getLinearSleepingThreshold();
  return rb->getLinearVelocity().length2() > limit * limit;
}

}  // namespace

bool WakingDispatcher::TouchedRecently(const btPersistentManifold& m) const {
  return m.m_companionIdA != 0 && step_ - m.m_companionIdA <= kTouchMemorySteps;
}

void WakingDispatcher::NoteTouches() {
  // Bullet leaves a manifold's companion ids to its users: ours holds the last step with
  // points, 0 for never. A manifold goes only between steps, after this has seen its points.
  ++step_;
  const int n = getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = getManifoldByIndexInternal(i);
    if (m->getNumContacts() > 0) m->m_companionIdA = step_;
  }
}

void WakingDispatcher::releaseManifold(btPersistentManifold* manifold) {
  if (TouchedRecently(*manifold) && (removing_ || Fast(manifold->getBody0()) || Fast(manifold->getBody1()))) {
    for (const btCollisionObject* o : {manifold->getBody0(), manifold->getBody1()})
      if (!o->isStaticOrKinematicObject()) o->activate();
  }
  btCollisionDispatcher::releaseManifold(manifold);
}

}  // namespace rc::physics_detail
