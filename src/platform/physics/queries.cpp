#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/physics/physics_module.h"

namespace rc {

using namespace physics_detail;

namespace {

constexpr float kMaxRay = 1e6f;  // Bullet rays need finite ends

// The unsigned cast makes a mask of -1 shift without sign trouble, so it accepts every layer. A
// mask of 5 (binary 101) accepts layers 0 and 2.
bool LayerInMask(int layer, int mask) { return (static_cast<uint32_t>(mask) >> (layer & 31)) & 1u; }

bool QueryAccepts(int flags, bool hitTriggers) {
  if (flags & kNoSolid) return false;
  if ((flags & kTrigger) && !hitTriggers) return false;
  return true;
}

// What every query shares: which objects the broadphase may hand it and which colliders count.
struct QueryFilter {
  const PhysicsModule* module = nullptr;
  int mask = 0;
  bool hitTriggers = true;

  // The layer is not tested here, because one compound body can hold colliders from several
  // objects; Accept decides it per child once the hit shape is known.
  bool Wants(const btBroadphaseProxy* proxy) const {
    return QueryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex(), hitTriggers);
  }
  /// The collider behind a hit on shape `index` of `object`, or nullptr when it does not count.
  Collider* Accept(const btCollisionObject* object, int index) const {
    Collider* c = module->ColliderOf(object, index);
    if (!c || !LayerInMask(c->Owner().Layer(), mask)) return nullptr;
    if (c->IsTrigger() && !hitTriggers) return nullptr;
    return c;
  }
};

// The closest hit that counts, for a ray (Result = LocalRayResult) or a sweep (LocalConvexResult);
// `Hit` names the field that holds the object hit, which Bullet spells differently for each.
template <class Callback, class Result, const btCollisionObject* Result::*Hit>
struct ClosestQuery : Callback, QueryFilter {
  using Callback::Callback;
  // Stays null until a hit is accepted, then follows the hit that Bullet's own callback has
  // stored.
  Collider* collider = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return Wants(proxy); }
  btScalar addSingleResult(Result& r, bool normalInWorld) override {
    // Bullet gives the child index of a compound in m_triangleIndex; without local shape info
    // there is no index, so -1 is passed.
    Collider* c = Accept(r.*Hit, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
    // Returning the fraction unchanged keeps a refused hit from shortening the query: with the
    // closest still at 1, a refused hit at 0.3 does not hide an accepted one at 0.7.
    if (!c) return this->m_closestHitFraction;
    collider = c;
    return Callback::addSingleResult(r, normalInWorld);
  }
};

using RayQuery = ClosestQuery<btCollisionWorld::ClosestRayResultCallback, btCollisionWorld::LocalRayResult,
                              &btCollisionWorld::LocalRayResult::m_collisionObject>;
using SweepQuery = ClosestQuery<btCollisionWorld::ClosestConvexResultCallback, btCollisionWorld::LocalConvexResult,
                                &btCollisionWorld::LocalConvexResult::m_hitCollisionObject>;

// Bullet reports a shape the ball already overlaps as a hit at the very start of the sweep;
// such shapes are not in the ball's way, so the sweep looks past them.
struct SweepFromOutside : SweepQuery {
  using SweepQuery::SweepQuery;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    if (r.m_hitFraction <= 0) return m_closestHitFraction;
    return SweepQuery::addSingleResult(r, normalInWorld);
  }
};

// How far point `p` is outside a collider's shape placed at `at`, as Bullet's narrowphase
// measures it: the distance to the shape's core minus its margin. These are the shapes
// SharedShape makes.
btScalar GapFrom(const btCollisionShape& shape, const btTransform& at, const btVector3& p) {
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const auto& box = static_cast<const btBoxShape&>(shape);
      const btVector3 local = at.invXform(p);
      const btVector3 core = box.getHalfExtentsWithoutMargin();
      btVector3 nearest = local;
      nearest.setMax(-core);
      nearest.setMin(core);
      return (local - nearest).length() - box.getMargin();
    }
    case SPHERE_SHAPE_PROXYTYPE:
      return (p - at.getOrigin()).length() - static_cast<const btSphereShape&>(shape).getRadius();
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      const int axis = capsule.getUpAxis();
      const btScalar half = capsule.getHalfHeight();
      const btVector3 local = at.invXform(p);
      btVector3 onSegment(0, 0, 0);
      onSegment[axis] = std::clamp(local[axis], -half, half);
      return (local - onSegment).length() - capsule.getRadius();
    }
    default: assert(!"a collider shape the overlap cannot measure"); return BT_LARGE_FLOAT;
  }
}

// The colliders a ball touches. Bullet's contact test would run its general convex solver on
// every candidate, building and freeing an algorithm and a manifold each time, and a blast asks
// about dozens of blocks at once; a point's distance to a box, ball or capsule is closed form.
// Candidates come from the same broadphase, and compound children are culled by the same
// bounds, so the colliders found are those Bullet's test finds, up to its rounding.
struct OverlapQuery : btBroadphaseAabbCallback, QueryFilter {
  btVector3 centre, lo, hi;
  btScalar radius = 0;
  std::vector<Collider*>* out = nullptr;

  void Measure(const btCollisionObject* object, const btCollisionShape& shape, const btTransform& at, int index) {
    if (GapFrom(shape, at, centre) - radius > kTouch) return;
    if (Collider* c = Accept(object, index)) out->push_back(c);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (!Wants(proxy)) return true;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const btCollisionShape& shape = *object->getCollisionShape();
    const btTransform& at = object->getWorldTransform();
    if (shape.getShapeType() == EMPTY_SHAPE_PROXYTYPE) return true;
    if (!shape.isCompound()) {
      Measure(object, shape, at, -1);
      return true;
    }
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
      const btCollisionShape& child = *compound.getChildShape(i);
      const btTransform childAt = at * compound.getChildTransform(i);
      btVector3 childLo, childHi;
      child.getAabb(childAt, childLo, childHi);
      if (TestAabbAgainstAabb2(childLo, childHi, lo, hi)) Measure(object, child, childAt, i);
    }
    return true;
  }
};

void FillHit(RaycastHit* hit, Collider* c, const btVector3& point, const btVector3& normal, float distance) {
  if (!hit) return;
  hit->point = FromBt(point);
  btVector3 n = normal;
  if (n.length2() > 0) n.normalize();
  hit->normal = FromBt(n);
  hit->distance = distance;
  hit->collider = c;
  hit->rigidbody = c->AttachedRigidbody();
}

}  // namespace

float PhysicsModule::ReachInsideWorld(Vec3 origin) const {
  // An unlimited ray is cut where the world's shapes end: a segment a million units long would
  // cost the narrowphase its float precision near the origin, where the hits are.
  btVector3 lo, hi;
  broadphase_->getBroadphaseAabb(lo, hi);
  btVector3 o = ToBt(origin);
  // On each axis this takes the distance to the farther face of the world's box. The length of the
  // three together reaches the farthest corner: distances 3, 4 and 12 give 13, and the added 1
  // leaves a margin.
  btVector3 far(std::max(std::fabs(o.x() - lo.x()), std::fabs(hi.x() - o.x())),
                std::max(std::fabs(o.y() - lo.y()), std::fabs(hi.y() - o.y())),
                std::max(std::fabs(o.z() - lo.z()), std::fabs(hi.z() - o.z())));
  float reach = far.length() + 1;
  return std::isfinite(reach) ? std::min(reach, kMaxRay) : kMaxRay;
}

bool PhysicsModule::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, int layerMask) {
  float len = glm::length(direction);
  // Written as negated comparisons so that NaN is refused along with zero and negative values. On
  // failure hit is left untouched.
  if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
  // Must come before the reach is measured, since new or rebuilt shapes can enlarge the world's
  // box.
  ApplyPending();
  float reach = std::min(maxDistance, ReachInsideWorld(origin));
  btVector3 from = ToBt(origin), to = ToBt(origin + direction / len * reach);
  RayQuery q(from, to);
  q.module = this;
  q.mask = layerMask;
  q.hitTriggers = queriesHitTriggers;
  world_->rayTest(from, to, q);
  if (!q.hasHit() || !q.collider) return false;
  // The hit fraction is relative to the shortened segment, so it is scaled by reach and not by
  // maxDistance: 0.25 of a reach of 40 is 10.
  FillHit(hit, q.collider, q.m_hitPointWorld, q.m_hitNormalWorld, q.m_closestHitFraction * reach);
  return true;
}

bool PhysicsModule::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit* hit,
                               int layerMask) {
  float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
  ApplyPending();
  float reach = std::min(maxDistance, ReachInsideWorld(origin) + radius);
  // A radius of zero still sweeps, as a ball of 1e-4.
  btSphereShape ball(std::max(radius, 1e-4f));
  btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  btTransform to(btQuaternion::getIdentity(), ToBt(origin + direction / len * reach));
  SweepFromOutside q(from.getOrigin(), to.getOrigin());
  q.module = this;
  q.mask = layerMask;
  q.hitTriggers = queriesHitTriggers;
  world_->convexSweepTest(&ball, from, to, q);
  if (!q.hasHit() || !q.collider) return false;
  // The distance is how far the ball's centre travels before touching, not the distance from
  // origin to the contact point.
  FillHit(hit, q.collider, q.m_hitPointWorld, q.m_hitNormalWorld, q.m_closestHitFraction * reach);
  return true;
}

int PhysicsModule::OverlapSphere(Vec3 centre, float radius, std::vector<Collider*>& out, int layerMask) {
  out.clear();
  if (!(radius > 0)) return 0;
  ApplyPending();
  OverlapQuery q;
  q.module = this;
  q.mask = layerMask;
  q.hitTriggers = queriesHitTriggers;
  q.centre = ToBt(centre);
  q.radius = radius;
  // A ball's bounds, as Bullet gives them.
  q.lo = q.centre - btVector3(radius, radius, radius);
  q.hi = q.centre + btVector3(radius, radius, radius);
  q.out = &out;
  broadphase_->aabbTest(q.lo, q.hi, q);
  std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->CreationIndex() < b->CreationIndex(); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return static_cast<int>(out.size());
}

namespace Physics {

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, int layerMask) {
  return PhysicsModule::Current().Raycast(origin, direction, maxDistance, hit, layerMask);
}

bool SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit* hit, int layerMask) {
  return PhysicsModule::Current().SphereCast(origin, radius, direction, maxDistance, hit, layerMask);
}

std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, int layerMask) {
  std::vector<Collider*> out;
  PhysicsModule::Current().OverlapSphere(centre, radius, out, layerMask);
  return out;
}

// Replaces the contents of out, so a caller can reuse one vector across calls and keep its
// capacity.
int OverlapSphere(Vec3 centre, float radius, std::vector<Collider*>& out, int layerMask) {
  return PhysicsModule::Current().OverlapSphere(centre, radius, out, layerMask);
}

void SetQueriesHitTriggers(bool hit) { PhysicsModule::Current().queriesHitTriggers = hit; }
bool QueriesHitTriggers() { return PhysicsModule::Current().queriesHitTriggers; }

// Affects which bodies collide in the simulation; the queries above go by their layerMask alone.
void IgnoreLayerCollision(int a, int b, bool ignore) { PhysicsModule::Current().IgnoreLayerCollision(a, b, ignore); }
bool GetIgnoreLayerCollision(int a, int b) { return PhysicsModule::Current().GetIgnoreLayerCollision(a, b); }

Vec3 Gravity() { return PhysicsModule::Current().Gravity(); }
void SetGravity(Vec3 g) { PhysicsModule::Current().SetGravity(g); }

}  // namespace Physics

}  // namespace rc
