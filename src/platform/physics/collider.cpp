/*
 * Ties a collider component to the physics module: enabling registers it, disabling or destruction
 * removes it. Setters store their value at once but notify the module only while rec_ shows that
 * the collider is registered.
 */
#include "platform/physics/physics_module.h"

namespace rc {

namespace {
uint64_t g_nextColliderIndex = 1;
}

Collider::Collider() : creationIndex_(g_nextColliderIndex++) {}

Collider::~Collider() {
  if (rec_ && module_) module_->RemoveCollider(*this);
}

void Collider::OnEnable() {
  module_ = &PhysicsModule::Current();
  module_->AddCollider(*this);
}

void Collider::OnDisable() {
  if (module_) module_->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  // Setting the same value again must not end the pairs it has now.
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  if (rec_) module_->ColliderTriggerChanged(*this);
}

void Collider::SetCenter(Vec3 local) {
  center_ = local;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (rec_) module_->ColliderShapeChanged(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
  if (!rec_) return nullptr;
  // The world catches up with re-parenting at the next step; the answer should not wait.
  for (GameObject* o = &Owner(); o; o = o->Parent()) {
    for (auto& comp : o->Components()) {
      if (auto* rb = ComponentAs<Rigidbody>(comp.get()); rb && rb->IsActiveAndEnabled()) return rb;
    }
  }
  return nullptr;
}

}  // namespace rc
