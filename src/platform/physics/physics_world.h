#pragma once
// Bullet's discrete world, with the step's first pass over the bodies limited to awake ones.
//
// Bullet damps and predicts the motion of every moving body at the start of a step, asleep or
// not. After a few blasts most bodies lie asleep in heaps, their velocities zero, and the
// prediction of a sleeping body is its own placement again: only awake bodies need it. A body
// woken between steps, or by the step's islands, is predicted afresh before its box is next
// read.
#include <btBulletDynamicsCommon.h>

namespace rc::physics_detail {

class PhysicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void predictUnconstraintMotion(btScalar timeStep) override;
};

}  // namespace rc::physics_detail
