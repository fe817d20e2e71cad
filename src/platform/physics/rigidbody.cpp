/*
 * Keeps a body's settings in fields and carries changes over to its Bullet body. Most setters
 * bring the value into range, store it and then tell the module, but only while rec_ exists;
 * without a record the value just waits in its field. Forces, torques and velocities go straight
 * to the Bullet body and wake it, and they leave kinematic bodies alone. OnEnable sets module_,
 * which the setters use unchecked once rec_ is set.
 */
#include "platform/physics/physics_module.h"

namespace rc {

using namespace physics_detail;

RC_COMPONENT(Rigidbody)

void Rigidbody::Describe(ClassBuilder<Rigidbody>& c) {
  c.Field("mass", &Rigidbody::mass_)
      .Field("isKinematic", &Rigidbody::isKinematic_)
      .Field("useGravity", &Rigidbody::useGravity_)
      .Field("drag", &Rigidbody::drag_)
      .Field("angularDrag", &Rigidbody::angularDrag_)
      .Field("friction", &Rigidbody::friction_)
      .Field("sleepSpeed", &Rigidbody::sleepSpeed_)
      .Field("sleepSpin", &Rigidbody::sleepSpin_)
      .Field("constraints", &Rigidbody::constraints_);
}

Rigidbody::~Rigidbody() {
  // The record points back at this component by raw pointer, so a record that still exists has to
  // go before the component does.
  if (rec_ && module_) module_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
  module_ = &PhysicsModule::Current();
  module_->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (module_) module_->RemoveBody(*this);
}

void Rigidbody::SetMass(float kilograms) {
  // Bullet reads a mass of zero as a static body, so zero, negative and NaN input all become
  // 0.001.
  mass_ = kilograms > 0 ? kilograms : 0.001f;
  if (rec_) module_->BodySettingsChanged(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  if (rec_) module_->BodyKinematicChanged(*this);
}

void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  if (rec_) module_->BodySettingsChanged(*this);
}

void Rigidbody::SetDrag(float perSecond) {
  drag_ = perSecond < 0 ? 0 : perSecond;
  if (rec_) module_->BodySettingsChanged(*this);
}

void Rigidbody::SetAngularDrag(float perSecond) {
  angularDrag_ = perSecond < 0 ? 0 : perSecond;
  if (rec_) module_->BodySettingsChanged(*this);
}

void Rigidbody::SetFriction(float coefficient) {
  friction_ = coefficient < 0 ? 0 : coefficient;
  if (rec_) module_->BodySettingsChanged(*this);
}

void Rigidbody::SetSleepThresholds(float metresPerSecond, float radiansPerSecond) {
  sleepSpeed_ = metresPerSecond < 0 ? 0 : metresPerSecond;
  sleepSpin_ = radiansPerSecond < 0 ? 0 : radiansPerSecond;
  if (rec_) module_->BodySettingsChanged(*this);
}

void Rigidbody::SetConstraints(uint32_t mask) {
  constraints_ = static_cast<int>(mask & Constraint::FreezeAll);
  if (rec_) module_->BodySettingsChanged(*this);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (!rec_ || isKinematic_) return;
  // Mass and inertia settle when the shape is rebuilt; an impulse must meet the real ones.
  if (rec_->shapeDirty) module_->ApplyPending();
  btRigidBody& rb = *rec_->rb;
  float mass = std::max(mass_, 0.001f);
  switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(ToBt(force)); break;
    // Bullet divides a force by the mass when it steps, so multiplying first cancels the mass out:
    // an acceleration of 3 on 2 kg is a force of 6, and 6 / 2 gives 3 again.
    case ForceMode::Acceleration: rb.applyCentralForce(ToBt(force * mass)); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: rb.applyCentralImpulse(ToBt(force * mass)); break;
  }
  rb.activate(true);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  if (!rec_ || isKinematic_) return;
  if (rec_->shapeDirty) module_->ApplyPending();
  btRigidBody& rb = *rec_->rb;
  switch (mode) {
    case ForceMode::Force: rb.applyTorque(ToBt(torque)); break;
    case ForceMode::Impulse: rb.applyTorqueImpulse(ToBt(torque)); break;
    // Mass-free modes change the turn rate directly, as their linear twins do.
    case ForceMode::Acceleration:
      // Added at once rather than gathered for the step, so each call is worth one fixed step of
      // acceleration. Setting the velocity bypasses the angular factor that applyTorque applies,
      // hence the multiplication here.
      rb.setAngularVelocity(rb.getAngularVelocity() + ToBt(torque * Engine::kFixedStep) * rb.getAngularFactor());
      break;
    case ForceMode::VelocityChange:
      rb.setAngularVelocity(rb.getAngularVelocity() + ToBt(torque) * rb.getAngularFactor());
      break;
  }
  rb.activate(true);
}

void Rigidbody::AddExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
  if (!rec_ || isKinematic_) return;
  Vec3 com = WorldCenterOfMass();
  float falloff = 1.0f;
  // The force falls off linearly from the true centre, not the lowered one: with radius 10 and a
  // body 4 away, 0.6 of it is left. From the radius outwards nothing is applied, as a negative
  // factor would pull the body in. A radius of zero or less means full force at any distance.
  if (radius > 0) {
    falloff = 1.0f - glm::length(com - centre) / radius;
    if (falloff <= 0) return;
  }
  Vec3 dir = com - (centre - Dir::up * upwardsModifier);
  float len = glm::length(dir);
  // A body exactly at the blast's (lowered) centre has no "away": send it up.
  dir = len > 1e-6f ? dir / len : Dir::up;
  AddForce(dir * (force * falloff), mode);
}

Vec3 Rigidbody::Velocity() const { return rec_ ? FromBt(rec_->rb->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(Vec3 v) {
  velocity_ = v;
  if (!rec_ || isKinematic_) return;
  rec_->rb->setLinearVelocity(ToBt(v) * rec_->rb->getLinearFactor());
  rec_->rb->activate(true);
}

Vec3 Rigidbody::AngularVelocity() const { return rec_ ? FromBt(rec_->rb->getAngularVelocity()) : angularVelocity_; }

void Rigidbody::SetAngularVelocity(Vec3 w) {
  angularVelocity_ = w;
  if (!rec_ || isKinematic_) return;
  rec_->rb->setAngularVelocity(ToBt(w) * rec_->rb->getAngularFactor());
  rec_->rb->activate(true);
}

Vec3 Rigidbody::WorldCenterOfMass() const {
  return rec_ ? FromBt(rec_->rb->getWorldTransform().getOrigin()) : Owner().Position();
}

bool Rigidbody::IsSleeping() const { return rec_ && !isKinematic_ && !rec_->rb->isActive(); }

void Rigidbody::WakeUp() {
  if (rec_ && !isKinematic_) rec_->rb->activate(true);
}

void Rigidbody::Sleep() {
  if (!rec_ || isKinematic_) return;
  btRigidBody& rb = *rec_->rb;
  rb.setLinearVelocity(btVector3(0, 0, 0));
  rb.setAngularVelocity(btVector3(0, 0, 0));
  // Forced, because setActivationState would leave a state such as DISABLE_DEACTIVATION in place.
  rb.forceActivationState(ISLAND_SLEEPING);
}

}  // namespace rc
