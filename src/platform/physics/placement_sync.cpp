#include <cmath>

#include "platform/physics/physics_module.h"

namespace rc {

using namespace physics_detail;

namespace {

bool SameTransform(const btTransform& a, const btTransform& b) {
  return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
         std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}

}  // namespace

bool PhysicsModule::MovedInPlace(ColliderRec& c) {
  uint64_t v = c.obj->PlacementVersion();
  if (v == c.syncedVersion) return false;
  c.syncedVersion = v;
  // Moved under another body or rescaled: its shape and owner are worked out again instead.
  if (NearestBody(c.obj) != c.body || c.bakedScale != c.obj->LossyScale()) {
    ColliderShapeChanged(*c.comp);
    return false;
  }
  return true;
}

void PhysicsModule::SyncBeforeStep() {
  for (auto& s : bodies_) {
    uint64_t v = s.obj->PlacementVersion();
    if (v == s.syncedVersion) continue;
    s.syncedVersion = v;
    BodyRec* b = s.rec.get();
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
    if (!MovedInPlace(*c)) continue;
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
    if (!MovedInPlace(*c)) continue;
    if (c->obj->Layer() != c->syncedLayer) {
      c->syncedLayer = c->obj->Layer();
      dispatcher_->SetRemoving(true);
      world_->removeCollisionObject(c->own.get());
      dispatcher_->SetRemoving(false);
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

}  // namespace rc
