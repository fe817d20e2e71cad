#pragma once
// Bullet's collision dispatcher, waking what was resting on a body that went away.
//
// A body at rest for the sleep time is ready to sleep as soon as its island is. When the block
// under it is removed, or shot away in a step, their manifold goes with it, and Bullet leaves
// the one on top asleep or ready to sleep: it would hang in the air where it lay. Bodies that
// touched a moment ago when their manifold goes are woken instead, and must then lie still for
// the whole sleep time again, which a falling body does not.
#include <btBulletDynamicsCommon.h>

namespace rc::physics_detail {

class WakingDispatcher : public btCollisionDispatcher {
 public:
  /// Contacts break a little before two bodies' boxes part: a manifold that held points this
  /// many steps ago still counts as touching.
  static constexpr int kTouchMemorySteps = 15;

  using btCollisionDispatcher::btCollisionDispatcher;

  /// Called once a step, after the step: notes which manifolds hold points.
  void NoteTouches();
  /// Set while an object leaves the world: its partners wake whatever their speeds. Otherwise
  /// only a fast partner wakes the other: slow bodies whose boxes part by a hair, as in a heap
  /// that settles, are left to sleep.
  void SetRemoving(bool removing) { removing_ = removing; }

  void releaseManifold(btPersistentManifold* manifold) override;

 private:
  bool TouchedRecently(const btPersistentManifold& m) const;

  int step_ = 0;
  bool removing_ = false;
};

}  // namespace rc::physics_detail
