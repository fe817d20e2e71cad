#include <algorithm>
#include <cmath>

#include "platform/physics/physics_module.h"

namespace rc {

using namespace physics_detail;

namespace {

// Bullet's damping multiplies velocity by (1 - d)^dt each step; the game's drag takes the
// fraction drag * dt off per step, which is what designers tune against.
float DragToDamping(float drag) {
  const float dt = Engine::kFixedStep;
  float keep = 1.0f - drag * dt;
  if (keep <= 0) return 1.0f;
  if (keep >= 1) return 0.0f;
  return 1.0f - std::pow(keep, 1.0f / dt);
}

void ApplyBodySettings(BodyRec& b, const btVector3& gravity) {
  Rigidbody& c = *b.comp;
  btRigidBody& rb = *b.rb;
  rb.setDamping(DragToDamping(c.Drag()), DragToDamping(c.AngularDrag()));
  rb.setFriction(c.Friction());
  rb.setSleepingThresholds(c.SleepSpeed(), c.SleepSpin());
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

void ApplyKinematicFlags(BodyRec& b) {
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

}  // namespace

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

void PhysicsModule::AddBody(Rigidbody& comp) {
  auto owned = std::make_unique<BodyRec>();
  BodyRec* b = owned.get();
  b->comp = &comp;
  b->obj = &comp.Owner();
  comp.rec_ = b;
  btRigidBody::btRigidBodyConstructionInfo info(comp.Mass(), nullptr, &b->empty, btVector3(0, 0, 0));
  b->rb = pool_.Make(info);
  btRigidBody& rb = *b->rb;
  rb.setUserPointer(b);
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
  bodies_.push_back(
      {&rb, b->obj, std::move(owned), b->obj->PlacementVersion(), comp.IsKinematic(), HasBodyAbove(b->obj)});
  for (Rigidbody* below : b->obj->GetComponentsInChildren<Rigidbody>(false))
    if (below != &comp && below->rec_) bodies_[below->rec_->slot].nested = true;
  MarkBodyDirty(b);
  if (!joints_.empty()) jointsDirty_ = true;  // a joint may have been waiting for this body
  // Colliders already registered below this object may have this body as their nearest now.
  for (Collider* c : b->obj->GetComponentsInChildren<Collider>(false))
    if (c->rec_) QueueResolve(*c->rec_);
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
    QueueResolve(*c);
  };
  for (ColliderRec* c : b->solids) orphan(c);
  for (ColliderRec* c : b->triggers) orphan(c);
  if (b->queued) dirtyBodies_.erase(std::remove(dirtyBodies_.begin(), dirtyBodies_.end(), b), dirtyBodies_.end());
  comp.rec_ = nullptr;
  pool_.Free(b->rb);
  RemoveAt(bodies_, b->slot, [](BodySlot& s) -> int& { return s.rec->slot; });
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
  dispatcher_->SetRemoving(true);
  world_->removeRigidBody(b.rb);
  dispatcher_->SetRemoving(false);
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

bool PhysicsModule::HasBodyAbove(const GameObject* obj) const {
  for (const GameObject* o = obj->Parent(); o; o = o->Parent())
    for (auto& comp : o->Components())
      if (auto* rb = ComponentAs<Rigidbody>(comp.get()); rb && rb->rec_) return true;
  return false;
}

BodyRec* PhysicsModule::NearestBody(GameObject* obj) const {
  for (GameObject* o = obj; o; o = o->Parent()) {
    for (auto& comp : o->Components()) {
      if (auto* rb = ComponentAs<Rigidbody>(comp.get()); rb && rb->rec_) return rb->rec_;
    }
  }
  return nullptr;
}

}  // namespace rc
