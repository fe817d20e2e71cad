#include "platform/physics/physics_module.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace rc {

using namespace physics_detail;

namespace {

constexpr float kSleepLinear = 1.6f;   // m/s: piles of boxes never settle with the defaults
constexpr float kSleepAngular = 2.5f;  // rad/s
constexpr float kSleepSeconds = 0.5f;  // at rest this long before a body sleeps
constexpr float kMaxRay = 1e6f;        // Bullet rays need finite ends
constexpr float kTouch = 1e-4f;        // contact distance that still counts as touching

bool LayerInMask(int layer, int mask) { return (static_cast<uint32_t>(mask) >> (layer & 31)) & 1u; }

btTransform PlacementOf(const GameObject& o) {
  return btTransform(ToBt(o.Rotation()), ToBt(o.Position()));
}

bool CreationBefore(const TriggerPair& x, const TriggerPair& y) {
  if (x.a != y.a) return x.a->CreationIndex() < y.a->CreationIndex();
  return x.b->CreationIndex() < y.b->CreationIndex();
}

TriggerPair MakePair(Collider* x, Collider* y) {
  return x->CreationIndex() < y->CreationIndex() ? TriggerPair{x, y} : TriggerPair{y, x};
}

// Bullet's damping multiplies velocity by (1 - d)^dt each step; the game's drag takes the
// fraction drag * dt off per step, which is what designers tune against.
float DragToDamping(float drag) {
  const float dt = Engine::kFixedStep;
  float keep = 1.0f - drag * dt;
  if (keep <= 0) return 1.0f;
  if (keep >= 1) return 0.0f;
  return 1.0f - std::pow(keep, 1.0f / dt);
}

bool SameTransform(const btTransform& a, const btTransform& b) {
  return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
         std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}

}  // namespace

struct PhysicsModule::PairFilter : btOverlapFilterCallback {
  const PhysicsModule* module = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    int fa = static_cast<btCollisionObject*>(p0->m_clientObject)->getUserIndex();
    int fb = static_cast<btCollisionObject*>(p1->m_clientObject)->getUserIndex();
    // Triggers are found by contact tests of their own; static and kinematic shapes never
    // push each other, so pairing them would only cost narrowphase time.
    if ((fa | fb) & (kTrigger | kNoSolid)) return false;
    if (fa & fb & kStaticLike) return false;
    if (fa & fb & kBody) {
      int ga = static_cast<btCollisionObject*>(p0->m_clientObject)->getUserIndex2();
      if (ga > 0 && ga == static_cast<btCollisionObject*>(p1->m_clientObject)->getUserIndex2()) return false;
    }
    return module->LayersCollide(fa & kLayerMask, fb & kLayerMask);
  }
};

RC_ENGINE_MODULE(PhysicsModule)

PhysicsModule::PhysicsModule() {
  gDeactivationTime = kSleepSeconds;
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     config_.get());
  world_->setGravity(btVector3(0, -9.81f, 0));
  // Static shapes are re-boxed when they move (PlaceOwn), so the world need not re-box every
  // sleeping shape every step.
  world_->setForceUpdateAllAabbs(false);
  filter_ = std::make_unique<PairFilter>();
  filter_->module = this;
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  layerMatrix_.fill(~0u);
  IgnoreLayerCollision(Layers::ReleasedFence, Layers::Characters, true);
}

PhysicsModule::~PhysicsModule() {
  // Components normally unregister before the engine stops; anything left is detached here so
  // that no component points into a dead world.
  for (JointRec* j : joints_) {
    if (j->constraint) world_->removeConstraint(j->constraint.get());
    j->comp->rec_ = nullptr;
    delete j;
  }
  joints_.clear();
  for (auto& s : bodies_) {
    s.rec->comp->rec_ = nullptr;
    if (s.rec->inWorld) world_->removeRigidBody(s.rec->rb);
    pool_.Free(s.rec->rb);
    delete s.rec;
  }
  bodies_.clear();
  std::vector<ColliderRec*> colliders = own_;
  colliders.insert(colliders.end(), remote_.begin(), remote_.end());
  colliders.insert(colliders.end(), pendingColliders_.begin(), pendingColliders_.end());
  std::sort(colliders.begin(), colliders.end());
  colliders.erase(std::unique(colliders.begin(), colliders.end()), colliders.end());
  for (ColliderRec* c : colliders) {
    if (c->own) world_->removeCollisionObject(c->own.get());
    c->comp->rec_ = nullptr;
    delete c;
  }
  world_->getPairCache()->setOverlapFilterCallback(nullptr);
}

PhysicsModule& PhysicsModule::Current() {
  PhysicsModule* m = Engine::Current().Module<PhysicsModule>();
  assert(m && "the physics module is not linked in");
  return *m;
}

// ---------------------------------------------------------------- settings

void PhysicsModule::IgnoreLayerCollision(int a, int b, bool ignore) {
  assert(a >= 0 && a < 32 && b >= 0 && b < 32);
  a &= 31;
  b &= 31;
  if (LayersCollide(a, b) == !ignore) return;
  if (ignore) {
    layerMatrix_[a] &= ~(1u << b);
    layerMatrix_[b] &= ~(1u << a);
  } else {
    layerMatrix_[a] |= 1u << b;
    layerMatrix_[b] |= 1u << a;
  }
  if (!world_) return;
  if (ignore) {
    // Pairs admitted under the old matrix would live on in the cache: drop them now.
    btOverlappingPairCache* cache = world_->getPairCache();
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    for (int i = pairs.size() - 1; i >= 0; --i) {
      btBroadphasePair& p = pairs[i];
      if (!filter_->needBroadphaseCollision(p.m_pProxy0, p.m_pProxy1))
        cache->removeOverlappingPair(p.m_pProxy0, p.m_pProxy1, dispatcher_.get());
    }
  }
  // Pairs refused before are offered again once their shapes move: wake the bodies so they do.
  for (auto& s : bodies_)
    if (!s.kinematic) s.rb->activate(true);
}

bool PhysicsModule::GetIgnoreLayerCollision(int a, int b) const { return !LayersCollide(a, b); }

Vec3 PhysicsModule::Gravity() const { return FromBt(world_->getGravity()); }

void PhysicsModule::SetGravity(Vec3 g) {
  world_->setGravity(ToBt(g));
  for (auto& s : bodies_) {
    if (s.rec->comp->useGravity_) s.rb->setGravity(ToBt(g));
    if (!s.kinematic) s.rb->activate(true);
  }
}

// ---------------------------------------------------------------- bodies

int PhysicsModule::BodyFlags(const BodyRec& b) const {
  int f = kBody | (b.obj->Layer() & kLayerMask);
  if (b.comp->isKinematic_) f |= kStaticLike;
  if (b.solids.empty()) f |= kNoSolid;
  return f;
}

int PhysicsModule::OwnFlags(const ColliderRec& c) const {
  int f = kStaticLike | (c.obj->Layer() & kLayerMask);
  if (c.comp->isTrigger_) f |= kTrigger;
  return f;
}

static void ApplyBodySettings(BodyRec& b, const btVector3& gravity) {
  Rigidbody& c = *b.comp;
  btRigidBody& rb = *b.rb;
  rb.setDamping(DragToDamping(c.Drag()), DragToDamping(c.AngularDrag()));
  uint32_t m = c.Constraints();
  btVector3 lin((m & Constraint::FreezePositionX) ? 0 : 1, (m & Constraint::FreezePositionY) ? 0 : 1,
                (m & Constraint::FreezePositionZ) ? 0 : 1);
  btVector3 ang((m & Constraint::FreezeRotationX) ? 0 : 1, (m & Constraint::FreezeRotationY) ? 0 : 1,
                (m & Constraint::FreezeRotationZ) ? 0 : 1);
  rb.setLinearFactor(lin);
  rb.setAngularFactor(ang);
  // Factors only scale what is applied from now on; a frozen axis must also stop moving now.
  rb.setLinearVelocity(rb.getLinearVelocity() * lin);
  rb.setAngularVelocity(rb.getAngularVelocity() * ang);
  if (c.UseGravity()) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(gravity);
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
}

static void ApplyKinematicFlags(BodyRec& b) {
  btRigidBody& rb = *b.rb;
  if (b.comp->IsKinematic()) {
    rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // A sleeping kinematic body stops following its object.
    rb.forceActivationState(DISABLE_DEACTIVATION);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // Bullet derives a kinematic body's velocity from its last move, and a transform jump
    // reads as a huge one: a released body starts from rest.
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.forceActivationState(ACTIVE_TAG);
    rb.setDeactivationTime(0);
  }
}

void PhysicsModule::AddBody(Rigidbody& comp) {
  auto* b = new BodyRec;
  b->comp = &comp;
  b->obj = &comp.Owner();
  comp.rec_ = b;
  btRigidBody::btRigidBodyConstructionInfo info(comp.Mass(), nullptr, &b->empty, btVector3(0, 0, 0));
  b->rb = pool_.Make(info);
  btRigidBody& rb = *b->rb;
  rb.setUserPointer(b);
  rb.setSleepingThresholds(kSleepLinear, kSleepAngular);
  btTransform t = PlacementOf(*b->obj);
  rb.setWorldTransform(t);
  rb.setInterpolationWorldTransform(t);
  ApplyKinematicFlags(*b);
  ApplyBodySettings(*b, world_->getGravity());
  if (!comp.IsKinematic()) {
    rb.setLinearVelocity(ToBt(comp.velocity_));
    rb.setAngularVelocity(ToBt(comp.angularVelocity_));
  }
  b->slot = static_cast<int>(bodies_.size());
  bodies_.push_back({&rb, b->obj, b, b->obj->PlacementVersion(), comp.IsKinematic(), HasBodyAbove(b->obj)});
  for (Rigidbody* below : b->obj->GetComponentsInChildren<Rigidbody>(false))
    if (below != &comp && below->rec_) bodies_[below->rec_->slot].nested = true;
  MarkBodyDirty(b);
  if (!joints_.empty()) jointsDirty_ = true;  // a joint may have been waiting for this body
  // Colliders already registered below this object may have this body as their nearest now.
  for (Collider* c : b->obj->GetComponentsInChildren<Collider>(false)) {
    if (c->rec_ && !c->rec_->needsResolve) {
      c->rec_->needsResolve = true;
      pendingColliders_.push_back(c->rec_);
    }
  }
  pending_ = true;
}

void PhysicsModule::RemoveBody(Rigidbody& comp) {
  BodyRec* b = comp.rec_;
  if (!b) return;
  comp.velocity_ = FromBt(b->rb->getLinearVelocity());
  comp.angularVelocity_ = FromBt(b->rb->getAngularVelocity());
  // Bullet constraints point at the body, which is about to be freed.
  DropJointsOf(*b);
  RemoveBodyFromWorld(*b);
  b->rb->setCollisionShape(&b->empty);
  // Its colliders fall back to the next body up or become static.
  auto orphan = [&](ColliderRec* c) {
    DropRemote(*c);
    c->body = nullptr;
    c->childIndex = -1;
    if (!c->needsResolve) {
      c->needsResolve = true;
      pendingColliders_.push_back(c);
    }
  };
  for (ColliderRec* c : b->solids) orphan(c);
  for (ColliderRec* c : b->triggers) orphan(c);
  if (b->queued) dirtyBodies_.erase(std::remove(dirtyBodies_.begin(), dirtyBodies_.end(), b), dirtyBodies_.end());
  int slot = b->slot;
  bodies_[slot] = bodies_.back();
  bodies_[slot].rec->slot = slot;
  bodies_.pop_back();
  comp.rec_ = nullptr;
  pool_.Free(b->rb);
  delete b;
  pending_ = true;
}

void PhysicsModule::BodySettingsChanged(Rigidbody& comp) {
  BodyRec* b = comp.rec_;
  if (!b) return;
  ApplyBodySettings(*b, world_->getGravity());
  if (!comp.IsKinematic()) b->rb->activate(true);
  MarkBodyDirty(b);  // mass and inertia are set where the shape is known
}

void PhysicsModule::BodyKinematicChanged(Rigidbody& comp) {
  BodyRec* b = comp.rec_;
  if (!b) return;
  RemoveBodyFromWorld(*b);
  // Start from where the object is now: it may have been moved since the last step.
  btTransform t = PlacementOf(*b->obj);
  b->rb->setWorldTransform(t);
  b->rb->setInterpolationWorldTransform(t);
  ApplyKinematicFlags(*b);
  bodies_[b->slot].kinematic = comp.IsKinematic();
  bodies_[b->slot].syncedVersion = b->obj->PlacementVersion();
  MarkBodyDirty(b);
}

void PhysicsModule::MarkBodyDirty(BodyRec* b) {
  b->shapeDirty = true;
  if (!b->queued) {
    b->queued = true;
    dirtyBodies_.push_back(b);
  }
  pending_ = true;
}

void PhysicsModule::AddBodyToWorld(BodyRec& b) {
  if (b.inWorld) return;
  b.layer = b.obj->Layer();
  b.rb->setUserIndex(BodyFlags(b));
  world_->addRigidBody(b.rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  if (!b.comp->UseGravity()) b.rb->setGravity(btVector3(0, 0, 0));
  b.inWorld = true;
}

void PhysicsModule::RemoveBodyFromWorld(BodyRec& b) {
  if (!b.inWorld) return;
  world_->removeRigidBody(b.rb);
  b.inWorld = false;
}

void PhysicsModule::RebuildBody(BodyRec& b) {
  RemoveBodyFromWorld(b);
  btRigidBody& rb = *b.rb;
  rb.setCollisionShape(&b.empty);
  b.compound.reset();
  b.directShape = false;
  btCollisionShape* shape = &b.empty;
  if (b.solids.size() == 1 && b.solids[0]->obj == b.obj && b.solids[0]->comp->Center() == Vec3(0)) {
    // The common loose block: one shape on the body's own object needs no compound.
    shape = b.solids[0]->shape.get();
    b.solids[0]->childIndex = 0;
    b.directShape = true;
  } else if (!b.solids.empty()) {
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    btTransform inv = PlacementOf(*b.obj).inverse();
    for (size_t i = 0; i < b.solids.size(); ++i) {
      ColliderRec* c = b.solids[i];
      c->localInBody = inv * ColliderWorld(*c);
      c->childIndex = static_cast<int>(i);
      b.compound->addChildShape(c->localInBody, c->shape.get());
    }
    shape = b.compound.get();
  }
  rb.setCollisionShape(shape);
  if (b.comp->IsKinematic()) {
    rb.setMassProps(0, btVector3(0, 0, 0));
  } else {
    float mass = std::max(b.comp->Mass(), 0.001f);
    btVector3 inertia(0, 0, 0);
    if (shape == &b.empty) {
      float i = 0.4f * mass * 0.25f;  // a ball of half a unit, so that torque still turns it
      inertia.setValue(i, i, i);
    } else {
      shape->calculateLocalInertia(mass, inertia);
    }
    rb.setMassProps(mass, inertia);
  }
  rb.updateInertiaTensor();
  b.shapeDirty = false;
  AddBodyToWorld(b);
  if (!b.comp->IsKinematic()) rb.activate(true);
}

// ---------------------------------------------------------------- colliders

void PhysicsModule::AddCollider(Collider& comp) {
  auto* c = new ColliderRec;
  c->comp = &comp;
  c->obj = &comp.Owner();
  comp.rec_ = c;
  c->needsResolve = true;
  c->shapeDirty = true;
  pendingColliders_.push_back(c);
  pending_ = true;
}

void PhysicsModule::RemoveCollider(Collider& comp) {
  ColliderRec* c = comp.rec_;
  if (!c) return;
  ForgetPairsOf(&comp);
  DetachFromBody(*c);
  DropOwn(*c);
  DropRemote(*c);
  if (c->needsResolve)
    pendingColliders_.erase(std::remove(pendingColliders_.begin(), pendingColliders_.end(), c),
                            pendingColliders_.end());
  comp.rec_ = nullptr;
  delete c;
}

void PhysicsModule::ColliderShapeChanged(Collider& comp) {
  ColliderRec* c = comp.rec_;
  if (!c) return;
  c->shapeDirty = true;
  if (!c->needsResolve) {
    c->needsResolve = true;
    pendingColliders_.push_back(c);
  }
  pending_ = true;
}

void PhysicsModule::ColliderTriggerChanged(Collider& comp) {
  // Pairs of a trigger that turns solid end without leave events, like a disabled collider.
  ForgetPairsOf(&comp);
  ColliderShapeChanged(comp);
}

bool PhysicsModule::HasBodyAbove(const GameObject* obj) const {
  for (const GameObject* o = obj->Parent(); o; o = o->Parent())
    for (auto& comp : o->Components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->rec_) return true;
  return false;
}

BodyRec* PhysicsModule::NearestBody(GameObject* obj) const {
  for (GameObject* o = obj; o; o = o->Parent()) {
    for (auto& comp : o->Components()) {
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->rec_) return rb->rec_;
    }
  }
  return nullptr;
}

btTransform PhysicsModule::ColliderWorld(const ColliderRec& c) const {
  return btTransform(ToBt(c.obj->Rotation()), ToBt(c.obj->TransformPoint(c.comp->Center())));
}

void PhysicsModule::BakeShape(ColliderRec& c) {
  Vec3 s = glm::abs(c.obj->LossyScale());
  c.bakedScale = c.obj->LossyScale();
  constexpr float kMin = 1e-4f;
  ShapeKey key{};
  key.kind = static_cast<int>(c.comp->ShapeKind());
  switch (c.comp->ShapeKind()) {
    case Collider::Shape::Box: {
      Vec3 half = glm::max(glm::abs(static_cast<BoxCollider*>(c.comp)->Size() * s) * 0.5f, Vec3(kMin));
      key.a = half.x;
      key.b = half.y;
      key.c = half.z;
      break;
    }
    case Collider::Shape::Sphere:
      key.a = std::max(static_cast<SphereCollider*>(c.comp)->Radius() * std::max({s.x, s.y, s.z}), kMin);
      break;
    case Collider::Shape::Capsule: {
      auto* cap = static_cast<CapsuleCollider*>(c.comp);
      int axis = std::clamp(cap->Direction(), 0, 2);
      float across = 0, along = s[axis];
      for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, s[i]);
      key.a = std::max(cap->Radius() * across, kMin);
      key.b = std::max(cap->Height() * along - 2 * key.a, 0.0f);
      key.d = static_cast<float>(axis);
      break;
    }
  }
  c.shape = SharedShape(key);
  c.shapeDirty = false;
}

std::shared_ptr<btCollisionShape> PhysicsModule::SharedShape(const ShapeKey& key) {
  auto it = shapes_.find(key);
  if (it != shapes_.end())
    if (auto shape = it->second.lock()) return shape;
  btCollisionShape* made = nullptr;
  switch (static_cast<Collider::Shape>(key.kind)) {
    case Collider::Shape::Box: {
      auto* box = new btBoxShape(btVector3(key.a, key.b, key.c));
      // The default margin (0.04) would round off small boxes; keep it inside the box.
      box->setMargin(std::min(0.04f, 0.5f * std::min({key.a, key.b, key.c})));
      made = box;
      break;
    }
    case Collider::Shape::Sphere: made = new btSphereShape(key.a); break;
    case Collider::Shape::Capsule:
      if (key.d == 0) made = new btCapsuleShapeX(key.a, key.b);
      else if (key.d == 1) made = new btCapsuleShape(key.a, key.b);
      else made = new btCapsuleShapeZ(key.a, key.b);
      break;
  }
  std::shared_ptr<btCollisionShape> shape(made, [this, key](btCollisionShape* p) {
    auto found = shapes_.find(key);
    if (found != shapes_.end() && found->second.expired()) shapes_.erase(found);
    delete p;
  });
  shapes_[key] = shape;
  return shape;
}

// ---------------------------------------------------------------- body pool

btRigidBody* BodyPool::Make(const btRigidBody::btRigidBodyConstructionInfo& info) {
  Cell* cell;
  if (!free_.empty()) {
    cell = free_.back();
    free_.pop_back();
  } else {
    if (usedInLast_ == kChunk) {
      chunks_.push_back(std::unique_ptr<Cell[]>(new Cell[kChunk]));
      usedInLast_ = 0;
    }
    cell = &chunks_.back()[usedInLast_++];
  }
  return new (cell->bytes) btRigidBody(info);
}

void BodyPool::Free(btRigidBody* rb) {
  rb->~btRigidBody();
  free_.push_back(reinterpret_cast<Cell*>(rb));
}

void PhysicsModule::DetachFromBody(ColliderRec& c) {
  BodyRec* b = c.body;
  if (!b) return;
  auto& trig = b->triggers;
  auto it = std::find(trig.begin(), trig.end(), &c);
  if (it != trig.end()) {
    trig.erase(it);
  } else {
    auto& sol = b->solids;
    auto s = std::find(sol.begin(), sol.end(), &c);
    if (s != sol.end()) {
      sol.erase(s);
      // The body's shape may point at this collider's shape: pull the body out until the
      // rebuild, so nothing steps or queries a shape that is about to go.
      RemoveBodyFromWorld(*b);
      b->rb->setCollisionShape(&b->empty);
      b->compound.reset();
      b->directShape = false;
      MarkBodyDirty(b);
    }
  }
  c.body = nullptr;
  c.childIndex = -1;
}

void PhysicsModule::EnsureOwn(ColliderRec& c) {
  if (!c.own) c.own = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *c.own;
  o.setCollisionShape(c.shape.get());
  o.setUserPointer(&c);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c.comp->IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  o.setUserIndex(OwnFlags(c));
  o.setWorldTransform(ColliderWorld(c));
  world_->addCollisionObject(&o, btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  // Static shapes count as asleep, so that sleeping bodies resting on them cost nothing.
  o.forceActivationState(ISLAND_SLEEPING);
  c.syncedVersion = c.obj->PlacementVersion();
  c.syncedLayer = c.obj->Layer();
  c.ownSlot = static_cast<int>(own_.size());
  own_.push_back(&c);
}

void PhysicsModule::DropOwn(ColliderRec& c) {
  if (c.ownSlot < 0) return;
  world_->removeCollisionObject(c.own.get());
  int slot = c.ownSlot;
  own_[slot] = own_.back();
  own_[slot]->ownSlot = slot;
  own_.pop_back();
  c.ownSlot = -1;
}

void PhysicsModule::AddRemote(ColliderRec& c) {
  if (c.remoteSlot >= 0) return;
  c.remoteSlot = static_cast<int>(remote_.size());
  remote_.push_back(&c);
  c.syncedVersion = c.obj->PlacementVersion();
}

void PhysicsModule::DropRemote(ColliderRec& c) {
  if (c.remoteSlot < 0) return;
  int slot = c.remoteSlot;
  remote_[slot] = remote_.back();
  remote_[slot]->remoteSlot = slot;
  remote_.pop_back();
  c.remoteSlot = -1;
}

void PhysicsModule::PlaceOwn(ColliderRec& c) {
  c.own->setWorldTransform(ColliderWorld(c));
  world_->updateSingleAabb(c.own.get());
}

void PhysicsModule::ApplyPending() {
  if (!pending_) return;
  pending_ = false;
  // Resolving may not add to the list, but take a copy so that the loop is plainly safe.
  std::vector<ColliderRec*> list;
  list.swap(pendingColliders_);
  for (ColliderRec* c : list) {
    if (!c->needsResolve) continue;
    c->needsResolve = false;
    DetachFromBody(*c);
    DropOwn(*c);
    DropRemote(*c);
    if (c->shapeDirty || c->bakedScale != c->obj->LossyScale()) BakeShape(*c);
    BodyRec* b = NearestBody(c->obj);
    c->body = b;
    if (c->comp->IsTrigger()) {
      if (b) b->triggers.push_back(c);
      EnsureOwn(*c);
    } else if (b) {
      b->solids.push_back(c);
      MarkBodyDirty(b);
      if (c->obj != b->obj) AddRemote(*c);
    } else {
      EnsureOwn(*c);
    }
  }
  if (pendingColliders_.capacity() < list.capacity()) pendingColliders_.swap(list);
  pendingColliders_.clear();
  std::vector<BodyRec*> bodies;
  bodies.swap(dirtyBodies_);
  for (BodyRec* b : bodies) {
    b->queued = false;
    RebuildBody(*b);
  }
  dirtyBodies_.clear();
  pending_ = !pendingColliders_.empty() || !dirtyBodies_.empty();
}

Collider* PhysicsModule::ColliderOf(const btCollisionObject* obj, int childIndex) const {
  int f = obj->getUserIndex();
  if (f & kBody) {
    auto* b = static_cast<BodyRec*>(obj->getUserPointer());
    if (b->directShape) return b->solids[0]->comp;
    if (childIndex >= 0 && childIndex < static_cast<int>(b->solids.size())) return b->solids[childIndex]->comp;
    return nullptr;
  }
  return static_cast<ColliderRec*>(obj->getUserPointer())->comp;
}

int PhysicsModule::AwakeBodyCount() const {
  int n = 0;
  for (auto& s : bodies_)
    if (!s.kinematic && s.rb->isActive()) ++n;
  return n;
}

// ---------------------------------------------------------------- the step

void PhysicsModule::SyncBeforeStep() {
  for (auto& s : bodies_) {
    uint64_t v = s.obj->PlacementVersion();
    if (v == s.syncedVersion) continue;
    s.syncedVersion = v;
    BodyRec* b = s.rec;
    // Moved by code, perhaps to another parent.
    if (s.obj->Parent()) s.nested = HasBodyAbove(s.obj);
    if (s.obj->Layer() != b->layer) {
      RemoveBodyFromWorld(*b);
      MarkBodyDirty(b);
    }
    for (ColliderRec* c : b->solids)
      if (c->obj == s.obj && c->bakedScale != s.obj->LossyScale()) ColliderShapeChanged(*c->comp);
    btTransform t = PlacementOf(*s.obj);
    s.rb->setWorldTransform(t);
    if (!s.kinematic) {
      // Moved by code: a teleport, not a sweep.
      s.rb->setInterpolationWorldTransform(t);
      s.rb->activate(true);
    }
  }
  for (size_t i = 0; i < remote_.size(); ++i) {
    ColliderRec* c = remote_[i];
    uint64_t v = c->obj->PlacementVersion();
    if (v == c->syncedVersion) continue;
    c->syncedVersion = v;
    if (NearestBody(c->obj) != c->body || c->bakedScale != c->obj->LossyScale()) {
      ColliderShapeChanged(*c->comp);
      continue;
    }
    BodyRec* b = c->body;
    if (!b->compound || c->childIndex < 0) continue;
    btTransform local = PlacementOf(*b->obj).inverse() * ColliderWorld(*c);
    if (!SameTransform(local, c->localInBody)) {
      c->localInBody = local;
      b->compound->updateChildTransform(c->childIndex, local, true);
      if (!b->comp->IsKinematic()) b->rb->activate(true);
    }
  }
  for (size_t i = 0; i < own_.size(); ++i) {
    ColliderRec* c = own_[i];
    uint64_t v = c->obj->PlacementVersion();
    if (v == c->syncedVersion) continue;
    c->syncedVersion = v;
    if (NearestBody(c->obj) != c->body || c->bakedScale != c->obj->LossyScale()) {
      ColliderShapeChanged(*c->comp);
      continue;
    }
    if (c->obj->Layer() != c->syncedLayer) {
      c->syncedLayer = c->obj->Layer();
      world_->removeCollisionObject(c->own.get());
      c->own->setUserIndex(OwnFlags(*c));
      world_->addCollisionObject(c->own.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      c->own->forceActivationState(ISLAND_SLEEPING);
    }
    PlaceOwn(*c);
  }
  ApplyPending();
  SyncJoints();
}

void PhysicsModule::SyncAfterStep() {
  bool anyNested = false;
  for (auto& s : bodies_) {
    if (s.kinematic || !s.rb->isActive()) continue;  // sleeping bodies have not moved
    const btTransform& t = s.rb->getWorldTransform();
    s.obj->SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
    s.syncedVersion = s.obj->PlacementVersion();
    anyNested = anyNested || s.nested;
  }
  // A ragdoll's bones nest: writing a parent's placement drags the child bodies' objects along,
  // and a child written before its parent would be teleported back next step. Rewrite those
  // until no written body has moved under another (one pass per level of nesting).
  for (int pass = 0; anyNested && pass < 64; ++pass) {
    bool again = false;
    for (auto& s : bodies_) {
      if (!s.nested || s.kinematic || !s.rb->isActive() || s.obj->PlacementVersion() == s.syncedVersion) continue;
      const btTransform& t = s.rb->getWorldTransform();
      s.obj->SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
      s.syncedVersion = s.obj->PlacementVersion();
      again = true;
    }
    if (!again) break;
  }
  // Triggers carried by dynamic bodies moved with them; contact tests need them where they are.
  for (ColliderRec* c : own_) {
    if (!c->body || !(c->own->getUserIndex() & kTrigger)) continue;
    uint64_t v = c->obj->PlacementVersion();
    if (v == c->syncedVersion) continue;
    c->syncedVersion = v;
    PlaceOwn(*c);
  }
}

namespace {

struct TriggerTest : btCollisionWorld::ContactResultCallback {
  PhysicsModule* module;
  ColliderRec* trigger;
  std::vector<TriggerPair>* out;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    int f = o->getUserIndex();
    if (f & kNoSolid) return false;
    if (f & kBody) return static_cast<BodyRec*>(o->getUserPointer()) != trigger->body || !trigger->body;
    auto* r = static_cast<ColliderRec*>(o->getUserPointer());
    if (!trigger->body && !r->body) return false;  // two fixed shapes never report
    if (r->body && r->body == trigger->body) return false;
    return r->obj != trigger->obj;
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > kTouch) return 0;
    bool firstIsTrigger = w0->getCollisionObject() == trigger->own.get();
    const btCollisionObject* other = firstIsTrigger ? w1->getCollisionObject() : w0->getCollisionObject();
    int index = firstIsTrigger ? index1 : index0;
    Collider* c = module->ColliderOf(other, index);
    if (!c || c == trigger->comp || &c->Owner() == trigger->obj) return 0;
    if (!module->LayersCollide(trigger->obj->Layer(), c->Owner().Layer())) return 0;
    out->push_back(MakePair(trigger->comp, c));
    return 0;
  }
};

}  // namespace

void PhysicsModule::CollectTriggerPairs() {
  nextPairs_.clear();
  for (size_t i = 0; i < own_.size(); ++i) {
    ColliderRec* c = own_[i];
    if (!(c->own->getUserIndex() & kTrigger)) continue;
    TriggerTest test;
    test.module = this;
    test.trigger = c;
    test.out = &nextPairs_;
    world_->contactTest(c->own.get(), test);
  }
  std::sort(nextPairs_.begin(), nextPairs_.end(), CreationBefore);
  nextPairs_.erase(std::unique(nextPairs_.begin(), nextPairs_.end()), nextPairs_.end());
  entered_.clear();
  left_.clear();
  std::set_difference(nextPairs_.begin(), nextPairs_.end(), pairs_.begin(), pairs_.end(),
                      std::back_inserter(entered_), CreationBefore);
  std::set_difference(pairs_.begin(), pairs_.end(), nextPairs_.begin(), nextPairs_.end(),
                      std::back_inserter(left_), CreationBefore);
  pairs_.swap(nextPairs_);
}

void PhysicsModule::ForgetPairsOf(Collider* c) {
  auto involves = [c](const TriggerPair& p) { return p.a == c || p.b == c; };
  pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), involves), pairs_.end());
}

void PhysicsModule::DeliverTriggerEvents() {
  // Handlers may switch objects off, remove them or add components, but nothing they can call
  // touches entered_ / left_; receivers are copied per call and checked just before each hook.
  // A collider that went away during delivery, or whose object is to be removed at the end of
  // the frame, hears nothing more.
  auto deliver = [this](Collider* self, Collider* other, bool enter) {
    if (!self->rec_ || self->Owner().IsRemovalPending()) return;
    receivers_.clear();
    for (auto& comp : self->Owner().Components()) receivers_.push_back(comp.get());
    for (size_t i = 0; i < receivers_.size(); ++i) {
      Component* r = receivers_[i];
      if (!r->IsActiveAndEnabled()) continue;
      if (enter) r->OnTriggerEnter(*other);
      else r->OnTriggerExit(*other);
    }
  };
  for (const TriggerPair& p : entered_) {
    deliver(p.a, p.b, true);
    deliver(p.b, p.a, true);
  }
  for (const TriggerPair& p : left_) {
    deliver(p.a, p.b, false);
    deliver(p.b, p.a, false);
  }
  entered_.clear();
  left_.clear();
}

void PhysicsModule::OnPhysicsStep(Engine&, float dt) {
  SyncBeforeStep();
  world_->stepSimulation(dt, 0, dt);
  CollectBrokenJoints();
  ProjectJoints();
  SyncAfterStep();
  bool anyTrigger = false;
  for (ColliderRec* c : own_)
    if (c->own->getUserIndex() & kTrigger) {
      anyTrigger = true;
      break;
    }
  if (anyTrigger || !pairs_.empty()) {
    CollectTriggerPairs();
    DeliverTriggerEvents();
  }
}

void PhysicsModule::OnSceneUnload(Engine&) {
  // The scene's bodies and colliders unregister as their objects go; pairs between objects
  // kept across the load stay, so that they do not enter again.
  entered_.clear();
  left_.clear();
}

void PhysicsModule::OnEngineStop(Engine&) {}

// ---------------------------------------------------------------- queries

namespace {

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
  Collider* collider = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return Wants(proxy); }
  btScalar addSingleResult(Result& r, bool normalInWorld) override {
    Collider* c = Accept(r.*Hit, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
    if (!c) return this->m_closestHitFraction;
    collider = c;
    return Callback::addSingleResult(r, normalInWorld);
  }
};

using RayQuery = ClosestQuery<btCollisionWorld::ClosestRayResultCallback, btCollisionWorld::LocalRayResult,
                              &btCollisionWorld::LocalRayResult::m_collisionObject>;
using SweepQuery = ClosestQuery<btCollisionWorld::ClosestConvexResultCallback, btCollisionWorld::LocalConvexResult,
                                &btCollisionWorld::LocalConvexResult::m_hitCollisionObject>;

struct OverlapQuery : btCollisionWorld::ContactResultCallback, QueryFilter {
  const btCollisionObject* probe = nullptr;
  std::vector<Collider*>* out = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return Wants(proxy); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > kTouch) return 0;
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
  btVector3 far(std::max(std::fabs(o.x() - lo.x()), std::fabs(hi.x() - o.x())),
                std::max(std::fabs(o.y() - lo.y()), std::fabs(hi.y() - o.y())),
                std::max(std::fabs(o.z() - lo.z()), std::fabs(hi.z() - o.z())));
  float reach = far.length() + 1;
  return std::isfinite(reach) ? std::min(reach, kMaxRay) : kMaxRay;
}

bool PhysicsModule::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, int layerMask) {
  float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
  ApplyPending();
  float reach = std::min(maxDistance, ReachInsideWorld(origin));
  btVector3 from = ToBt(origin), to = ToBt(origin + direction / len * reach);
  RayQuery q(from, to);
  q.module = this;
  q.mask = layerMask;
  q.hitTriggers = queriesHitTriggers;
  world_->rayTest(from, to, q);
  if (!q.hasHit() || !q.collider) return false;
  FillHit(hit, q.collider, q.m_hitPointWorld, q.m_hitNormalWorld, q.m_closestHitFraction * reach);
  return true;
}

bool PhysicsModule::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit* hit,
                               int layerMask) {
  float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
  ApplyPending();
  float reach = std::min(maxDistance, ReachInsideWorld(origin) + radius);
  btSphereShape ball(std::max(radius, 1e-4f));
  btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  btTransform to(btQuaternion::getIdentity(), ToBt(origin + direction / len * reach));
  SweepQuery q(from.getOrigin(), to.getOrigin());
  q.module = this;
  q.mask = layerMask;
  q.hitTriggers = queriesHitTriggers;
  world_->convexSweepTest(&ball, from, to, q);
  if (!q.hasHit() || !q.collider) return false;
  FillHit(hit, q.collider, q.m_hitPointWorld, q.m_hitNormalWorld, q.m_closestHitFraction * reach);
  return true;
}

int PhysicsModule::OverlapSphere(Vec3 centre, float radius, std::vector<Collider*>& out, int layerMask) {
  out.clear();
  if (!(radius > 0)) return 0;
  ApplyPending();
  btSphereShape ball(radius);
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
  std::sort(out.begin(), out.end(),
            [](Collider* a, Collider* b) { return a->CreationIndex() < b->CreationIndex(); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return static_cast<int>(out.size());
}

}  // namespace rc
