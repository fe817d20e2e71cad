#include "platform/physics/physics_world.h"

namespace rc::physics_detail {

void PhysicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
    body->applyDamping(timeStep);
    body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
  }
}

}  // namespace rc::physics_detail
