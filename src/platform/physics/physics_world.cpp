#include "platform/physics/physics_world.h"

namespace rc::physics_detail {

PhysicsWorld::PhysicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                           btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
  // The base made an island manager of its own; ours replaces it for the world's whole life.
  if (m_ownsIslandManager) {
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
  }
  m_islandManager = &islands_;
  m_ownsIslandManager = false;
}

void PhysicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
    body->applyDamping(timeStep);
    body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
  }
}

}  // namespace rc::physics_detail
