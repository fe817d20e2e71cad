#pragma once
// Bullet's discrete world, with the step's passes over the bodies cut to the work that counts.
//
// Bullet damps and predicts the motion of every moving body at the start of a step, asleep or
// not. After a few blasts most bodies lie asleep in heaps, their velocities zero, and the
// prediction of a sleeping body is its own placement again: only awake bodies need damping. A
// body woken between steps, or by the step's islands, is damped afresh at its next step.
//
// The predicted placements themselves are read only by swept (continuous) collision, which the
// physics module turns off: the step's integration predicts afresh from each placement. Without
// sweeps, the world neither stores a prediction at the start of a step nor makes another, for
// the predictive contacts it would not create, before the collision pass.
#include <btBulletDynamicsCommon.h>

namespace rc::physics_detail {

class PhysicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void predictUnconstraintMotion(btScalar timeStep) override;
  void createPredictiveContacts(btScalar timeStep) override;
};

}  // namespace rc::physics_detail
