#pragma once
// The records that tie physics components to their Bullet objects. One module owns them all
// (PhysicsModule); the components and Bullet's user pointers only point at them.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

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

inline constexpr float kSleepSeconds = 0.5f;  // at rest this long before a body sleeps
inline constexpr int kContactIterations = 7;  // solver passes over the contacts each step
inline constexpr float kTouch = 1e-4f;        // contact distance that still counts as touching

inline btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform PlacementOf(const GameObject& o) { return btTransform(ToBt(o.Rotation()), ToBt(o.Position())); }

struct BodyRec;
struct JointRec;

struct ColliderRec {
  Collider* comp = nullptr;
  GameObject* obj = nullptr;
  std::shared_ptr<btCollisionShape> shape;  // scaled by the object's world scale; shared by equal colliders
  Vec3 bakedScale{1, 1, 1};
  BodyRec* body = nullptr;  // attached body (also for triggers)
  int childIndex = -1;      // index in body->solids
  // Static solids and triggers live in the world as objects of their own.
  std::unique_ptr<btCollisionObject> own;
  int slot = -1;        // index in PhysicsModule::colliders_, which owns the record
  int ownSlot = -1;     // index in PhysicsModule::own_
  int remoteSlot = -1;  // index in PhysicsModule::remote_ (solid on a child object of its body)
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
  int slot = -1;  // index in PhysicsModule::bodies_, which owns the record
  bool shapeDirty = true;
  bool queued = false;  // in PhysicsModule::dirtyBodies_
  bool inWorld = false;
  int layer = -1;
  bool directShape = false;       // the one solid's own shape is the body's shape (no compound)
  std::vector<JointRec*> joints;  // joints whose Bullet constraint holds this body now
  bool pinned = false;            // touching something fixed, this step (joint projection)
  uint64_t projectedAt = 0;       // PhysicsModule::projectionClock_ when projection last moved it
  int group = 0;                  // bodies joined without collision share a non-zero group (kept in userIndex2)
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
  int slot = -1;           // index in PhysicsModule::joints_, which owns the record
  uint64_t closedAt = 0;   // projectionClock_ when its pivots were last found within the slack
};

// The hot per-step view of a body, kept contiguous.
struct BodySlot {
  btRigidBody* rb;
  GameObject* obj;
  std::unique_ptr<BodyRec> rec;  // the slot owns its record
  uint64_t syncedVersion;
  bool kinematic;
  bool nested;  // has a body on an object above it, whose write-back may drag it along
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

// Takes element `slot` out of a list whose elements know their index in it: the last element
// fills the gap, so removal costs the same however long the list is.
template <class T, class SlotOf>
void RemoveAt(std::vector<T>& list, int slot, SlotOf slotOf) {
  if (slot + 1 != static_cast<int>(list.size())) {
    list[slot] = std::move(list.back());
    slotOf(list[slot]) = slot;
  }
  list.pop_back();
}

}  // namespace physics_detail

}  // namespace rc
