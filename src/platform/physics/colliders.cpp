/*
 * Tracks each collider from registration to its place in the Bullet world. Adding or changing one
 * only queues it; ApplyPending later takes it out of its old place, bakes its shape if needed and
 * finds the new place. A solid below a body becomes part of that body's shape, while a trigger, or
 * a solid with no body, gets a static collision object of its own. Colliders are resolved before
 * bodies are rebuilt, since resolving fills the lists the rebuild reads.
 */
#include <algorithm>

#include "platform/physics/physics_module.h"

namespace rc {

using namespace physics_detail;

void PhysicsModule::AddCollider(Collider& comp) {
  ColliderRec* c = colliders_.emplace_back(std::make_unique<ColliderRec>()).get();
  c->slot = static_cast<int>(colliders_.size()) - 1;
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
  // The body, the world and the lists must let go of the record before RemoveAt frees it below.
  DetachFromBody(*c);
  DropOwn(*c);
  DropRemote(*c);
  if (c->needsResolve)
    pendingColliders_.erase(std::remove(pendingColliders_.begin(), pendingColliders_.end(), c),
                            pendingColliders_.end());
  comp.rec_ = nullptr;
  RemoveAt(colliders_, c->slot, [](std::unique_ptr<ColliderRec>& r) -> int& { return r->slot; });
}

void PhysicsModule::ColliderShapeChanged(Collider& comp) {
  ColliderRec* c = comp.rec_;
  if (!c) return;
  c->shapeDirty = true;
  QueueResolve(*c);
}

void PhysicsModule::QueueResolve(ColliderRec& c) {
  // The flag keeps a collider from being listed twice, however many changes come before the next
  // ApplyPending.
  if (!c.needsResolve) {
    c.needsResolve = true;
    pendingColliders_.push_back(&c);
  }
  pending_ = true;
}

void PhysicsModule::ColliderTriggerChanged(Collider& comp) {
  // Pairs of a trigger that turns solid end without leave events, like a disabled collider.
  ForgetPairsOf(&comp);
  ColliderShapeChanged(comp);
}
btTransform PhysicsModule::ColliderWorld(const ColliderRec& c) const {
  // Rotation and position only: scale is baked into the shape, which is why ApplyPending compares
  // bakedScale.
  return btTransform(ToBt(c.obj->Rotation()), ToBt(c.obj->TransformPoint(c.comp->Center())));
}
void PhysicsModule::DetachFromBody(ColliderRec& c) {
  BodyRec* b = c.body;
  if (!b) return;
  auto& trig = b->triggers;
  auto it = std::find(trig.begin(), trig.end(), &c);
  // Both lists are searched instead of asking IsTrigger(), which may already give the new kind
  // while the record still sits in the old list. A trigger is no part of the body's shape, so
  // taking it out needs no rebuild.
  if (it != trig.end()) {
    trig.erase(it);
  } else {
    auto& sol = b->solids;
    auto s = std::find(sol.begin(), sol.end(), &c);
    if (s != sol.end()) {
      // The solids behind it shift down but keep their old childIndex until RebuildBody renumbers
      // them: with 1 gone from 0, 1, 2, the last still says 2.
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

// Call only when the collider is out of the world, as after DropOwn: nothing here checks ownSlot,
// so a second call would add the object twice. An object left from an earlier resolve is reused.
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
  // The mask leaves out the static bit, so these objects form no pairs with each other, only with
  // bodies.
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
  dispatcher_->SetRemoving(true);
  world_->removeCollisionObject(c.own.get());
  dispatcher_->SetRemoving(false);
  RemoveAt(own_, c.ownSlot, [](ColliderRec* r) -> int& { return r->ownSlot; });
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
  RemoveAt(remote_, c.remoteSlot, [](ColliderRec* r) -> int& { return r->remoteSlot; });
  c.remoteSlot = -1;
}

void PhysicsModule::PlaceOwn(ColliderRec& c) {
  c.own->setWorldTransform(ColliderWorld(c));
  // Moving the transform leaves the broadphase box where it was; without this, pairs would still
  // be found at the old place.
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
    // Baked only after the collider has left its old place, so nothing in the world still points
    // at the shape being replaced.
    if (c->shapeDirty || c->bakedScale != c->obj->LossyScale()) BakeShape(*c);
    BodyRec* b = NearestBody(c->obj);
    c->body = b;
    if (c->comp->IsTrigger()) {
      // Listed so that RemoveBody can find and requeue it; the trigger still collides through its
      // own object.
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
  // Runs after all colliders are placed: ten new solids under one body cost one rebuild, not ten.
  for (BodyRec* b : bodies) {
    b->queued = false;
    RebuildBody(*b);
  }
  dirtyBodies_.clear();
  pending_ = !pendingColliders_.empty() || !dirtyBodies_.empty();
}

Collider* PhysicsModule::ColliderOf(const btCollisionObject* obj, int childIndex) const {
  int f = obj->getUserIndex();
  // The kBody bit tells which record type the user pointer holds, so it must be tested before the
  // cast.
  if (f & kBody) {
    auto* b = static_cast<BodyRec*>(obj->getUserPointer());
    if (b->directShape) return b->solids[0]->comp;
    // RebuildBody adds children in the order of solids, so a child index is also an index into
    // that list.
    if (childIndex >= 0 && childIndex < static_cast<int>(b->solids.size())) return b->solids[childIndex]->comp;
    return nullptr;
  }
  return static_cast<ColliderRec*>(obj->getUserPointer())->comp;
}

}  // namespace rc
