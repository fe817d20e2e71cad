#pragma once
// Islands of loose bodies that touch, instead of Bullet's islands of bodies whose boxes overlap.
//
// Bullet joins two bodies into one island, to sleep and wake together, as soon as their boxes
// overlap. In a heap of loose bricks every box overlaps its neighbours', so one brick still
// rolling keeps the whole heap awake. Joining loose bodies only when they touch, or touched a
// moment ago, lets the still part of a heap sleep. A body that comes into contact with a
// sleeping one still wakes it in the same step: the narrowphase runs before the islands are
// found. Jointed bodies (ragdolls) keep Bullet's islands: a figure and what lies about it come
// to rest together.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

namespace rc::physics_detail {

class ContactIslands : public btSimulationIslandManager {
 public:
  /// `dispatcher` must be the world's WakingDispatcher.
  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
};

}  // namespace rc::physics_detail
