#include "platform/physics/physics_module.h"

#include <cassert>

namespace rc {

using namespace physics_detail;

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
  dispatcher_ = std::make_unique<WakingDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<PhysicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  world_->setGravity(btVector3(0, -9.81f, 0));
  // Static shapes are re-boxed when they move (PlaceOwn), so the world need not re-box every
  // sleeping shape every step.
  world_->setForceUpdateAllAabbs(false);
  // Nothing sweeps its shape between steps, so the boxes need not cover each step's predicted
  // motion too: that only made more pairs, and bigger islands of bodies that never touch.
  world_->getDispatchInfo().m_useContinuous = false;
  // Seven passes over the contacts instead of Bullet's ten: heaps of blocks come to rest and
  // sleep as soon (the collapse and ragdoll tests hold), and the solver is the larger half of a
  // step after a blast. Joints ask for more passes of their own (kJointIterations).
  world_->getSolverInfo().m_numIterations = kContactIterations;
  filter_ = std::make_unique<PairFilter>();
  filter_->module = this;
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  layerMatrix_.fill(~0u);
  IgnoreLayerCollision(Layers::ReleasedFence, Layers::Characters, true);
}

PhysicsModule::~PhysicsModule() {
  // Components normally unregister before the engine stops; anything left is detached here so
  // that no component points into a dead world.
  for (auto& j : joints_) {
    if (j->constraint) world_->removeConstraint(j->constraint.get());
    j->comp->rec_ = nullptr;
  }
  joints_.clear();
  for (auto& s : bodies_) {
    s.rec->comp->rec_ = nullptr;
    if (s.rec->inWorld) world_->removeRigidBody(s.rec->rb);
    pool_.Free(s.rec->rb);
  }
  bodies_.clear();
  for (auto& c : colliders_) {
    if (c->ownSlot >= 0) world_->removeCollisionObject(c->own.get());
    c->comp->rec_ = nullptr;
  }
  own_.clear();
  remote_.clear();
  pendingColliders_.clear();
  colliders_.clear();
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

int PhysicsModule::AwakeBodyCount() const {
  int n = 0;
  for (auto& s : bodies_)
    if (!s.kinematic && s.rb->isActive()) ++n;
  return n;
}
// ---------------------------------------------------------------- the step

void PhysicsModule::OnPhysicsStep(Engine&, float dt) {
  SyncBeforeStep();
  world_->stepSimulation(dt, 0, dt);
  dispatcher_->NoteTouches();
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

}  // namespace rc
