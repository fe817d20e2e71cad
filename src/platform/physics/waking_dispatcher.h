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
  /// Loose bodies whose boxes overlap but that do not touch share a manifold with no points,
  /// and may lie in different islands (ContactIslands). Bullet files such a manifold under the
  /// first body's island, and the solver would then take in the second body as well: that body
  /// would be solved twice in one step, its gravity and pushes counted twice. A manifold between
  /// islands has nothing to solve. (The continuous collision test, which also asks, is not used.)
  bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override;

  /// Whether `m` holds points now or did a moment ago.
  bool TouchedRecently(btPersistentManifold& m);

 private:
  int step_ = 0;
  bool removing_ = false;
};

}  // namespace rc::physics_detail
