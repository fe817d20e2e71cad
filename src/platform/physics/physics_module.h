#pragma once
// The physics world behind platform/physics.h: one Bullet world per engine, the records that tie
// components to Bullet objects, and the per-step work (placement sync, step, trigger contacts).
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"

namespace rc {
namespace physics_detail {

// Bits kept in btCollisionObject::getUserIndex() beside the layer (bits 0-4), so that the pair
// filter and the query callbacks never chase pointers to decide.
inline constexpr int kLayerMask = 31;
inline constexpr int kStaticLike = 1 << 5;  // static collider or kinematic body: never paired with another
inline constexpr int kTrigger = 1 << 6;     // a trigger's own object: found by contact tests only
inline constexpr int kNoSolid = 1 << 7;     // a body without solid colliders: nothing to hit
inline constexpr int kBody = 1 << 8;        // user pointer is a BodyRec (else a ColliderRec)

inline btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

struct BodyRec;
struct JointRec;

struct ColliderRec {
  Collider* comp = nullptr;
  GameObject* obj = nullptr;
  std::shared_ptr<btCollisionShape> shape;  // scaled by the object's world scale; shared by equal colliders
  Vec3 bakedScale{1, 1, 1};
  BodyRec* body = nullptr;                  // attached body (also for triggers)
  int childIndex = -1;                      // index in body->solids
  // Static solids and triggers live in the world as objects of their own.
  std::unique_ptr<btCollisionObject> own;
  int ownSlot = -1;      // index in PhysicsModule::own_
  int remoteSlot = -1;   // index in PhysicsModule::remote_ (solid on a child object of its body)
  uint64_t syncedVersion = 0;
  int syncedLayer = -1;
  bool needsResolve = true;
  bool shapeDirty = true;
  btTransform localInBody = btTransform::getIdentity();
};

struct BodyRec {
  Rigidbody* comp = nullptr;
  GameObject* obj = nullptr;
  btRigidBody* rb = nullptr;  // lives in PhysicsModule's body pool
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  std::vector<ColliderRec*> solids;  // compound child i is solids[i]
  std::vector<ColliderRec*> triggers;
  int slot = -1;
  bool shapeDirty = true;
  bool queued = false;  // in PhysicsModule::dirtyBodies_
  bool inWorld = false;
  int layer = -1;
  bool directShape = false;  // the one solid's own shape is the body's shape (no compound)
  std::vector<JointRec*> joints;  // joints whose Bullet constraint holds this body now
  bool pinned = false;  // touching something fixed, this step (joint projection)
  int group = 0;  // bodies joined without collision share a non-zero group (kept in userIndex2)
};

struct JointRec {
  Joint* comp = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  BodyRec* own = nullptr;    // the bodies the constraint was built on
  BodyRec* other = nullptr;  // nullptr: the world
  // The rest pose, as Joint keeps it, in Bullet's terms.
  bool restKnown = false;
  btTransform frameOwn = btTransform::getIdentity();
  btTransform frameOther = btTransform::getIdentity();
  bool breakable = false;  // a finite break force is set on the constraint
  int slot = -1;  // index in PhysicsModule::joints_
};

// The hot per-step view of a body, kept contiguous.
struct BodySlot {
  btRigidBody* rb;
  GameObject* obj;
  BodyRec* rec;
  uint64_t syncedVersion;
  bool kinematic;
  bool nested;  // has a body on an object above it, whose write-back may drag it along
};

// Bodies live side by side in chunks, in creation order, so that the solver's walks over them
// stay in cache instead of hopping between the game objects allocated in between.
class BodyPool {
 public:
  btRigidBody* Make(const btRigidBody::btRigidBodyConstructionInfo& info);
  void Free(btRigidBody* rb);

 private:
  static constexpr int kChunk = 256;
  struct alignas(16) Cell {
    unsigned char bytes[sizeof(btRigidBody)];
  };
  std::vector<std::unique_ptr<Cell[]>> chunks_;
  std::vector<Cell*> free_;
  int usedInLast_ = kChunk;
};

// Equal colliders (a thousand identical blocks) share one Bullet shape.
struct ShapeKey {
  int kind;
  float a, b, c, d;
  bool operator<(const ShapeKey& o) const {
    if (kind != o.kind) return kind < o.kind;
    if (a != o.a) return a < o.a;
    if (b != o.b) return b < o.b;
    if (c != o.c) return c < o.c;
    return d < o.d;
  }
};

struct TriggerPair {
  Collider* a;  // lower creation index
  Collider* b;
  bool operator==(const TriggerPair& o) const { return a == o.a && b == o.b; }
};

}  // namespace physics_detail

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
  bool SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit* hit,
                  int layerMask);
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
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<PairFilter> filter_;

  std::shared_ptr<btCollisionShape> SharedShape(const physics_detail::ShapeKey& key);

  physics_detail::BodyPool pool_;
  std::map<physics_detail::ShapeKey, std::weak_ptr<btCollisionShape>> shapes_;
  std::vector<physics_detail::BodySlot> bodies_;
  std::vector<ColliderRec*> own_;
  std::vector<ColliderRec*> remote_;
  std::vector<ColliderRec*> pendingColliders_;
  std::vector<BodyRec*> dirtyBodies_;
  bool pending_ = false;
  int triggerCount_ = 0;

  std::vector<physics_detail::JointRec*> joints_;
  bool jointsDirty_ = false;
  int breakableJoints_ = 0;  // joints in the world with a finite break force
  int nextGroup_ = 1;

  std::vector<physics_detail::TriggerPair> pairs_, nextPairs_, entered_, left_;
  std::vector<Component*> receivers_;

  std::array<uint32_t, 32> layerMatrix_;
};

}  // namespace rc
