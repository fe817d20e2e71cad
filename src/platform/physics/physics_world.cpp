/*
 * Both overrides read the same continuous flag at every step, so turning sweeps on brings back
 * stored predictions and predictive contacts together.
 */
#include "platform/physics/physics_world.h"

namespace rc::physics_detail {

void PhysicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  const bool swept = getDispatchInfo().m_useContinuous;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
    body->applyDamping(timeStep);
    // Must follow the damping, since the prediction integrates the damped velocities.
    if (swept) body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
  }
}

void PhysicsWorld::createPredictiveContacts(btScalar timeStep) {
  if (getDispatchInfo().m_useContinuous) {
    btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
    return;
  }
  // Contacts left from a step that still swept are freed here, as the skipped base call would have
  // done.
  releasePredictiveContacts();
}

}  // namespace rc::physics_detail
