/*
 * Answers ray, sphere sweep and sphere overlap queries against the Bullet world. Each query
 * applies pending collider changes, fills a Bullet callback with the layer mask and trigger
 * setting, runs the Bullet test and turns accepted hits back into colliders. Filtering happens
 * twice: object flags are tested before the exact shape test, then the collider behind each hit is
 * tested for its layer. The free functions at the end forward to the current engine's module.
 */
#include <algorithm>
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

// Gathers a collider once per contact point, so the list can hold repeats that OverlapSphere
// removes afterwards.
struct OverlapQuery : btCollisionWorld::ContactResultCallback, QueryFilter {
  const btCollisionObject* probe = nullptr;
  std::vector<Collider*>* out = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return Wants(proxy); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet can also report points where the shapes are still slightly apart; those beyond kTouch
    // do not count as overlap.
    if (cp.getDistance() > kTouch) return 0;
    // The probe may come as either object of the pair, so the collider and its child index must be
    // taken from the other side.
    bool firstIsProbe = w0->getCollisionObject() == probe;
    if (Collider* c = Accept(firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject(),
                             firstIsProbe ? index1 : index0))
      out->push_back(c);
    return 0;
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
  btSphereShape ball(radius);
  // The probe is never added to the world; it only borrows the ball, so both must live until
  // contactTest returns.
  btCollisionObject probe;
  probe.setCollisionShape(&ball);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  OverlapQuery q;
  q.module = this;
  q.probe = &probe;
  q.mask = layerMask;
  q.hitTriggers = queriesHitTriggers;
  q.out = &out;
  world_->contactTest(&probe, q);
  // Sorting brings repeats together, which std::unique needs, and makes the result independent of
  // the order Bullet visits shapes: contacts B, A, B become A, B.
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
