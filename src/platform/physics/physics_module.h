#pragma once
// The physics world behind platform/physics.h: one Bullet world per engine and the one owner of
// the records that tie components to Bullet objects. Its work is kept in rooms of its own:
// physics_module.cpp  world settings and the step        bodies.cpp     body records
// colliders.cpp       collider records, pending changes  shapes.cpp     shared Bullet shapes
// placement_sync.cpp  objects to Bullet and back         triggers.cpp   trigger pairs and events
// queries.cpp         rays, sweeps, overlaps             joint.cpp      joint records, constraints
// body_pool.cpp       where the Bullet bodies live     physics_world.cpp  Bullet's world, awake bodies only
// waking_dispatcher.cpp  Bullet's dispatcher, waking what rested on a body that went
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/physics/body_pool.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/records.h"
#include "platform/physics/waking_dispatcher.h"

namespace rc {

class PhysicsModule : public EngineModule {
 public:
  PhysicsModule();
  ~PhysicsModule() override;

  int Order() const override { return -100; }
  void OnPhysicsStep(Engine&, float dt) override;
  void OnSceneUnload(Engine&) override;
  void OnEngineStop(Engine&) override;

  /// The module of the current engine.
  static PhysicsModule& Current();

  // --- called by the components
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void BodySettingsChanged(Rigidbody& body);
  void BodyKinematicChanged(Rigidbody& body);
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ColliderShapeChanged(Collider& c);
  void ColliderTriggerChanged(Collider& c);
  void AddJoint(Joint& j);
  void RemoveJoint(Joint& j);
  void JointReshaped(Joint& j);
  void JointLimitsChanged(Joint& j);

  // --- queries
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, int layerMask);
  bool SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit* hit, int layerMask);
  int OverlapSphere(Vec3 centre, float radius, std::vector<Collider*>& out, int layerMask);

  bool queriesHitTriggers = true;
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool GetIgnoreLayerCollision(int a, int b) const;
  bool LayersCollide(int a, int b) const { return (layerMatrix_[a & 31] >> (b & 31)) & 1u; }
  Vec3 Gravity() const;
  void SetGravity(Vec3 g);

  /// Applies pending structural changes (new colliders, rebuilt shapes) so that queries and
  /// the next step see them.
  void ApplyPending();

  btDiscreteDynamicsWorld& World() { return *world_; }
  /// Bodies in the world, awake or asleep (for tests and benchmarks).
  int BodyCount() const { return static_cast<int>(bodies_.size()); }
  int AwakeBodyCount() const;
  /// Joints whose Bullet constraint is in the world now.
  int ConnectedJointCount() const;
  /// Maps a Bullet object (and compound child index) back to its collider.
  Collider* ColliderOf(const btCollisionObject* obj, int childIndex) const;

 private:
  struct PairFilter;
  using ColliderRec = physics_detail::ColliderRec;
  using BodyRec = physics_detail::BodyRec;

  void Resolve(ColliderRec& c);
  void DetachFromBody(ColliderRec& c);
  void EnsureOwn(ColliderRec& c);
  void DropOwn(ColliderRec& c);
  void AddRemote(ColliderRec& c);
  void DropRemote(ColliderRec& c);
  void BakeShape(ColliderRec& c);
  void RebuildBody(BodyRec& b);
  void AddBodyToWorld(BodyRec& b);
  void RemoveBodyFromWorld(BodyRec& b);
  int BodyFlags(const BodyRec& b) const;
  int OwnFlags(const ColliderRec& c) const;
  void PlaceOwn(ColliderRec& c);
  btTransform ColliderWorld(const ColliderRec& c) const;
  /// Whether the collider's object moved since the last sync and stays with its body and
  /// scale; a collider that moved otherwise is queued to be resolved again.
  bool MovedInPlace(ColliderRec& c);
  /// Queues the collider to find its body and shape again at the next ApplyPending.
  void QueueResolve(ColliderRec& c);
  void SyncBeforeStep();
  void SyncAfterStep();
  void CollectTriggerPairs();
  void DeliverTriggerEvents();
  void ForgetPairsOf(Collider* c);
  BodyRec* NearestBody(GameObject* obj) const;
  bool HasBodyAbove(const GameObject* obj) const;
  void MarkBodyDirty(BodyRec* b);
  float ReachInsideWorld(Vec3 origin) const;
  void SyncJoints();
  void CollectBrokenJoints();
  void ProjectJoints();
  void BuildConstraint(physics_detail::JointRec& j, BodyRec* own, BodyRec* other);
  void DropConstraint(physics_detail::JointRec& j);
  void DropJointsOf(BodyRec& b);
  void ApplyJointLimits(physics_detail::JointRec& j);
  void JoinGroups(BodyRec& a, BodyRec& b);
  BodyRec* OwnBodyOf(const Joint& j) const;

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<physics_detail::WakingDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<physics_detail::PhysicsWorld> world_;
  std::unique_ptr<PairFilter> filter_;

  std::shared_ptr<btCollisionShape> SharedShape(const physics_detail::ShapeKey& key);

  physics_detail::BodyPool pool_;
  std::map<physics_detail::ShapeKey, std::weak_ptr<btCollisionShape>> shapes_;
  // Each kind of record has one owner: bodies_, colliders_ and joints_. The other lists only
  // point into them and never free anything.
  std::vector<physics_detail::BodySlot> bodies_;
  std::vector<std::unique_ptr<ColliderRec>> colliders_;
  std::vector<ColliderRec*> own_;
  std::vector<ColliderRec*> remote_;
  std::vector<ColliderRec*> pendingColliders_;
  std::vector<BodyRec*> dirtyBodies_;
  bool pending_ = false;
  int triggerCount_ = 0;

  std::vector<std::unique_ptr<physics_detail::JointRec>> joints_;
  bool jointsDirty_ = false;
  int breakableJoints_ = 0;  // joints in the world with a finite break force
  // Ticks at every move joint projection makes and at every step, so that a joint whose bodies
  // have not moved since its pivots were found within the slack is not measured again.
  uint64_t projectionClock_ = 0;
  int nextGroup_ = 1;

  std::vector<physics_detail::TriggerPair> pairs_, nextPairs_, entered_, left_;
  std::vector<Component*> receivers_;

  std::array<uint32_t, 32> layerMatrix_;
};

}  // namespace rc
