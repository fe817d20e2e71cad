#pragma once
// Rigid bodies, colliders, joints, trigger contacts and scene queries.
//
// Bodies and colliders are components. A Rigidbody makes its object (and the colliders on it
// and on child objects that have no nearer body of their own) one moving body; colliders with
// no body above them are static. The engine steps the world once per fixed step (0.02 s) and
// then delivers trigger enter / leave events to the components of both objects involved.
//
// Triggers: a pair is a trigger collider and any other collider, one of the two with a body
// (kinematic counts), on layers that collide. Each collider pair enters and leaves on its own,
// so an object with two colliders entering a volume gives two entries. Every active, enabled
// component on each collider's own object hears it. A collider that is disabled, deactivated or
// removed leaves its pairs without a leave event; coming back inside a volume enters afresh.
//
// Placement: a dynamic body writes its object's world position and rotation after every step
// (sleeping bodies are left alone); a kinematic body follows its object, which game code moves
// through the transform. Code that moves a dynamic body's object teleports the body there.
// The body's origin, and so its centre of mass, is its object's origin. Bodies may sit on the
// objects below other bodies (a ragdoll's nested bones): each object ends the step where its own
// body is, whatever order they are written back in.
//
// Layers (each object has one, 0 to 31; the matrix below decides which pairs collide, and a ray
// or overlap query takes a mask of the layers it sees):
//   0  Layers::Default        ground, buildings, blocks, most things
//   2  Layers::IgnoreRaycast  skipped by the default ray mask (probe balls, aim markers)
//   9  Layers::Characters     criminals, zombies, ragdolls, the hostage
//   15 Layers::ReleasedFence  fences thrown down by a blast: they keep hitting the ground and the
//                             blocks but pass through characters, so a falling fence does not
//                             shove the people it has just been blown past
// Every other pair of layers collides until Physics::IgnoreLayerCollision says otherwise. A body
// with colliders on several objects is filtered by its own object's layer; queries and triggers
// look at each collider's own object's layer. Layer changes at run time take effect at the next
// physics step (queries see them at once).
//
// Joints (HingeJoint, BallJoint) tie one body to another or to a point in the world; they are
// made, dropped and made again as their bodies come and go (see Joint).
//
// Collider and body pointers handed out by queries and trigger events stay valid until the end
// of the frame (objects are freed only at the flush point); hold a Ref across frames.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace rc {

class Rigidbody;
class PhysicsModule;
namespace physics_detail {
struct BodyRec;
struct ColliderRec;
struct JointRec;
}  // namespace physics_detail

namespace Layers {
inline constexpr int Default = 0;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Characters = 9;
inline constexpr int ReleasedFence = 15;
}  // namespace Layers

/// How AddForce / AddTorque / AddExplosionForce treat their amount.
enum class ForceMode {
  Force,           ///< newtons, spread over the next physics step (mass matters)
  Acceleration,    ///< metres per second squared over the next step (mass ignored)
  Impulse,         ///< newton seconds, applied at once (mass matters)
  VelocityChange,  ///< metres per second, applied at once (mass ignored)
};

/// Bits of Rigidbody::SetConstraints: freeze movement along / turning about world axes.
namespace Constraint {
inline constexpr uint32_t None = 0;
inline constexpr uint32_t FreezePositionX = 1u << 0;
inline constexpr uint32_t FreezePositionY = 1u << 1;
inline constexpr uint32_t FreezePositionZ = 1u << 2;
inline constexpr uint32_t FreezeRotationX = 1u << 3;
inline constexpr uint32_t FreezeRotationY = 1u << 4;
inline constexpr uint32_t FreezeRotationZ = 1u << 5;
inline constexpr uint32_t FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr uint32_t FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr uint32_t FreezeAll = FreezePosition | FreezeRotation;
}  // namespace Constraint

/// A moving body. Data fields: "mass", "isKinematic", "useGravity", "drag", "angularDrag",
/// "friction", "sleepSpeed", "sleepSpin", "constraints" (an integer of Constraint bits).
class Rigidbody : public Component {
  RC_COMPONENT_CLASS(Rigidbody)
 public:
  static void Describe(ClassBuilder<Rigidbody>& c);
  ~Rigidbody() override;

  /// Kilograms (a value at or below 0 is treated as 0.001).
  float Mass() const { return mass_; }
  void SetMass(float kilograms);
  /// A kinematic body is moved by its object's transform and pushes dynamic bodies without
  /// being pushed back. Switchable at any time: a kinematic body made dynamic starts to fall.
  bool IsKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  /// Linear drag, per second: each step the velocity loses the fraction drag x step time.
  float Drag() const { return drag_; }
  void SetDrag(float perSecond);
  /// Angular drag, per second, like Drag.
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float perSecond);
  /// Sliding friction of the body's surfaces, 0 and up; a contact uses the product of both
  /// sides' values, and static colliders count 0.5, so 0.5 against the ground grips at 0.25.
  float Friction() const { return friction_; }
  void SetFriction(float coefficient);
  /// Below this speed (metres per second) and `SleepSpin` (radians per second) for half a second
  /// a body may sleep. Loose debris can take more than the default: a heap whose blocks still
  /// rock a little looks settled, and costs nothing once asleep.
  float SleepSpeed() const { return sleepSpeed_; }
  float SleepSpin() const { return sleepSpin_; }
  void SetSleepThresholds(float metresPerSecond, float radiansPerSecond);
  /// Constraint bits; Constraint::None clears them all.
  uint32_t Constraints() const { return static_cast<uint32_t>(constraints_); }
  void SetConstraints(uint32_t mask);

  /// Pushes the body through its centre of mass; the unit depends on `mode` (see ForceMode).
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  /// Shorthand for AddForce(impulse, ForceMode::Impulse); newton seconds.
  void AddImpulse(Vec3 impulse) { AddForce(impulse, ForceMode::Impulse); }
  /// Turns the body about a world axis; newton metres for Force (see ForceMode).
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  /// A blast of `force` at `centre`: full strength at the centre falling linearly to nothing at
  /// `radius` (world units; 0 or less: no fall-off), measured to the body's centre of mass. The
  /// push points away from a centre taken `upwardsModifier` units lower, which throws bodies
  /// upwards. Bodies beyond the radius are not touched. Force mode: spread over one step.
  void AddExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  /// Metres per second, world space.
  Vec3 Velocity() const;
  void SetVelocity(Vec3 metresPerSecond);
  /// Radians per second about world axes.
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(Vec3 radiansPerSecond);
  /// World position of the centre of mass (the object's origin), as of the last step.
  Vec3 WorldCenterOfMass() const;

  /// A body at rest is put to sleep by the world and skipped until something touches it.
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsModule;
  float mass_ = 1;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  float friction_ = 0.5f;
  // Well above Bullet's own defaults, with which piles of boxes never settle.
  float sleepSpeed_ = 1.6f;
  float sleepSpin_ = 2.5f;
  int constraints_ = 0;
  // Kept while the body is out of the world (inactive object), restored when it comes back.
  Vec3 velocity_{0, 0, 0};
  Vec3 angularVelocity_{0, 0, 0};
  physics_detail::BodyRec* rec_ = nullptr;
  PhysicsModule* module_ = nullptr;
};

/// The shape part of a body, or a static shape when no body is above it. Data fields:
/// "isTrigger", "center" (in the object's local space). Enable / disable it through the
/// component's own enabled switch.
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;
  /// A trigger is not solid: it reports enter / leave events instead of colliding.
  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  /// Offset of the shape's centre in the object's local space (scaled with the object).
  Vec3 Center() const { return center_; }
  void SetCenter(Vec3 local);
  /// The body this collider moves with (on its object or the nearest parent), or nullptr.
  Rigidbody* AttachedRigidbody() const;
  /// Creation order, the order queries return colliders in.
  uint64_t CreationIndex() const { return creationIndex_; }

  void OnEnable() override;
  void OnDisable() override;

  enum class Shape { Box, Sphere, Capsule };
  virtual Shape ShapeKind() const = 0;

 protected:
  template <class T>
  static void DescribeCollider(ClassBuilder<T>& c) {
    c.template Field<bool>("isTrigger", static_cast<bool T::*>(&Collider::isTrigger_));
    c.template Field<Vec3>("center", static_cast<Vec3 T::*>(&Collider::center_));
  }
  /// Shape parameters changed: rebuild before the next step or query.
  void ShapeChanged();

 private:
  friend class PhysicsModule;
  bool isTrigger_ = false;
  Vec3 center_{0, 0, 0};
  uint64_t creationIndex_ = 0;
  physics_detail::ColliderRec* rec_ = nullptr;
  PhysicsModule* module_ = nullptr;
};

/// A box. Data field "size": edge lengths in the object's local space.
class BoxCollider : public Collider {
  RC_COMPONENT_CLASS(BoxCollider)
 public:
  static void Describe(ClassBuilder<BoxCollider>& c);
  Shape ShapeKind() const override { return Shape::Box; }
  /// Edge lengths in local units (before the object's scale).
  Vec3 Size() const { return size_; }
  void SetSize(Vec3 size);

 private:
  Vec3 size_{1, 1, 1};
};

/// A ball. Data field "radius" (local units; the largest axis of the object's scale applies).
class SphereCollider : public Collider {
  RC_COMPONENT_CLASS(SphereCollider)
 public:
  static void Describe(ClassBuilder<SphereCollider>& c);
  Shape ShapeKind() const override { return Shape::Sphere; }
  float Radius() const { return radius_; }
  void SetRadius(float radius);

 private:
  float radius_ = 0.5f;
};

/// A capsule along one local axis. Data fields "radius", "height" (end to end, including the
/// caps; local units), "direction" (0 = X, 1 = Y, 2 = Z).
class CapsuleCollider : public Collider {
  RC_COMPONENT_CLASS(CapsuleCollider)
 public:
  static void Describe(ClassBuilder<CapsuleCollider>& c);
  Shape ShapeKind() const override { return Shape::Capsule; }
  /// Local units; may be changed at run time.
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  /// End to end, caps included, local units.
  float Height() const { return height_; }
  void SetHeight(float height);
  int Direction() const { return direction_; }
  void SetDirection(int axis);

 private:
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

/// Ties its own object's Rigidbody to `connectedBody`, or to a fixed point in the world when
/// no body is named. Data fields: "connectedBody" (object path to an object with a Rigidbody),
/// "anchor" (the pivot, in the own object's local space; default its origin), "axis" (own local
/// space; default (1, 0, 0)), "enableCollision" (whether the two bodies still collide; off by
/// default) and "breakForce" (newtons; default Infinity: never breaks).
///
/// The joint's rest pose is the two bodies' placement when it is first made (at the first
/// physics step with both bodies in the world); angle limits count from there. It holds while
/// both bodies are in the world (active and enabled) and comes back when a body that left
/// returns, or when the joint itself is switched on again, in the rest pose it was made with.
/// Giving it a new anchor, axis or other end takes the placement of that moment as a new rest
/// pose. Kinematic bodies may be joined too: a kinematic end holds the other end like a hook,
/// and either end may switch between kinematic and dynamic. A joint that breaks lets go for good.
/// Bodies joined, directly or through a chain of joints, with enableCollision off never collide
/// with each other again (for as long as both live), so a ragdoll's hand passes through its own
/// thigh and a figure whose limbs overlap at the start does not burst apart.
///
/// After each step the pivots of joints that drifted apart (a hard kick, a fast landing) are
/// moved back together, so a kicked figure never visibly stretches; this moves bodies without
/// regard to contacts, mostly the lighter end. Give a ragdoll's middle (the pelvis) the most
/// mass: a light middle between heavy parts is pulled about most.
class Joint : public Component {
 public:
  ~Joint() override;
  /// The body at the other end; nullptr for a joint to the world or once that body is gone.
  Rigidbody* ConnectedBody() const { return connectedBody_.Get(); }
  /// nullptr joins the own body to the world.
  void SetConnectedBody(Rigidbody* body);
  /// The pivot, own object's local space (scaled with the object).
  Vec3 Anchor() const { return anchor_; }
  void SetAnchor(Vec3 local);
  /// The main axis in the own object's local space: the hinge axis, or a ball joint's twist axis.
  Vec3 Axis() const { return axis_; }
  void SetAxis(Vec3 local);
  bool EnableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool collide);
  /// Newtons: a joint that has to push harder than this within one step breaks. Infinity
  /// (the default) never breaks; 0 breaks under any load.
  float BreakForce() const { return breakForce_; }
  void SetBreakForce(float newtons);

  /// Holding its bodies now: both in the world and not broken.
  bool IsConnected() const;
  /// Broke under a load above BreakForce; it stays broken.
  bool IsBroken() const { return broken_; }
  /// World position of the pivot as carried by the own body.
  Vec3 WorldAnchor() const;
  /// World position of the pivot as carried by the connected body (or the fixed world point).
  /// Equals WorldAnchor() while the joint holds, up to what the solver has not yet corrected.
  Vec3 ConnectedWorldAnchor() const;

  void OnEnable() override;
  void OnDisable() override;

  enum class Kind { Hinge, Ball };
  virtual Kind JointKind() const = 0;

 protected:
  template <class T>
  static void DescribeJoint(ClassBuilder<T>& c) {
    c.template Field<Ref<Rigidbody>>("connectedBody", static_cast<Ref<Rigidbody> T::*>(&Joint::connectedBody_));
    c.template Field<Vec3>("anchor", static_cast<Vec3 T::*>(&Joint::anchor_));
    c.template Field<Vec3>("axis", static_cast<Vec3 T::*>(&Joint::axis_));
    c.template Field<bool>("enableCollision", static_cast<bool T::*>(&Joint::enableCollision_));
    c.template Field<float>("breakForce", static_cast<float T::*>(&Joint::breakForce_));
  }
  /// The joint's shape changed (axes, pivot, other end): rebuild it with a fresh rest pose.
  void Reshaped();
  /// Only the limits changed: applied to the live joint, rest pose kept.
  void LimitsChanged();
  physics_detail::JointRec* Rec() const { return rec_; }

 private:
  friend class PhysicsModule;
  Ref<Rigidbody> connectedBody_;
  Vec3 anchor_{0, 0, 0};
  Vec3 axis_{1, 0, 0};
  bool enableCollision_ = false;
  float breakForce_ = std::numeric_limits<float>::infinity();
  bool broken_ = false;
  // The rest pose: the pivot frame in each body's space (the other's in world space for a joint
  // to the world). Kept here so that it outlives the joint being switched off.
  bool restKnown_ = false;
  Vec3 restOwnOrigin_{0, 0, 0}, restOtherOrigin_{0, 0, 0};
  Quat restOwnBasis_{1, 0, 0, 0}, restOtherBasis_{1, 0, 0, 0};
  physics_detail::JointRec* rec_ = nullptr;
  PhysicsModule* module_ = nullptr;
};

/// Turns about one axis ("axis"), like an elbow or a knee. Data fields "minAngle", "maxAngle":
/// degrees from the rest pose, of the own body against the other end, positive by the right-hand
/// rule about the axis. The default -180 to 180 is a free hinge; a narrower range is a limit.
class HingeJoint : public Joint {
  RC_COMPONENT_CLASS(HingeJoint)
 public:
  static void Describe(ClassBuilder<HingeJoint>& c);
  Kind JointKind() const override { return Kind::Hinge; }
  /// Degrees.
  float MinAngle() const { return minAngle_; }
  float MaxAngle() const { return maxAngle_; }
  /// Degrees; the pair is sorted, and each end is clamped to -180..180.
  void SetLimits(float minDegrees, float maxDegrees);
  /// The own body's turn about the axis against the other end, degrees from the rest pose
  /// (-180 to 180); 0 while the joint is not connected.
  float Angle() const;

 private:
  float minAngle_ = -180;
  float maxAngle_ = 180;
};

/// A ball and socket with a cone and twist limit, like a shoulder, a hip or a neck. The cone
/// is around "axis" (along the limb): "swingLimit1" is how far the limb may swing about
/// "swingAxis" (own local space, made square to "axis"), "swingLimit2" how far about the third
/// axis (axis x swingAxis), "twistLimit" how far it may turn about its own length either way.
/// All degrees from the rest pose; a limit of 0 locks that turn. Defaults: swingAxis (0, 0, 1),
/// swing limits 45 and 45, twist limit 30.
class BallJoint : public Joint {
  RC_COMPONENT_CLASS(BallJoint)
 public:
  static void Describe(ClassBuilder<BallJoint>& c);
  Kind JointKind() const override { return Kind::Ball; }
  Vec3 SwingAxis() const { return swingAxis_; }
  void SetSwingAxis(Vec3 local);
  /// Degrees, 0 to 180.
  float SwingLimit1() const { return swingLimit1_; }
  float SwingLimit2() const { return swingLimit2_; }
  float TwistLimit() const { return twistLimit_; }
  /// Degrees; each clamped to 0..180.
  void SetLimits(float swing1Degrees, float swing2Degrees, float twistDegrees);
  /// Degrees between the limb's axis as carried by the own body and as carried by the other end
  /// (0 in the rest pose); 0 while the joint is not connected.
  float SwingAngle() const;

 private:
  Vec3 swingAxis_{0, 0, 1};
  float swingLimit1_ = 45;
  float swingLimit2_ = 45;
  float twistLimit_ = 30;
};

/// What a ray or sphere cast hit.
struct RaycastHit {
  /// World point of the hit (for a sphere cast: the contact point on the surface hit).
  Vec3 point{0, 0, 0};
  /// World surface normal at the hit, pointing back towards the caster.
  Vec3 normal{0, 0, 0};
  /// World units from the origin along the direction (for a sphere cast: how far the centre
  /// travelled).
  float distance = 0;
  Collider* collider = nullptr;
  /// The collider's body, or nullptr for a static collider.
  Rigidbody* rigidbody = nullptr;
};

namespace Physics {

inline constexpr int AllLayers = ~0;
/// Every layer but the ignore-ray layer (2).
inline constexpr int DefaultRaycastLayers = ~(1 << Layers::IgnoreRaycast);
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

/// Closest hit of a ray from `origin` along `direction` (need not be unit length) within
/// `maxDistance` world units (Infinity: unlimited). Rays that start inside a shape do not hit it.
/// Fills `hit` when given and something is hit.
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, int layerMask = DefaultRaycastLayers);
inline bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = Infinity) {
  return Raycast(origin, direction, maxDistance, nullptr);
}
/// Sweeps a ball of `radius` world units from `origin` along `direction` for `maxDistance` and
/// reports the first shape it touches. Shapes the ball already overlaps at the start are missed.
bool SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit* hit,
                int layerMask = DefaultRaycastLayers);
/// Every collider that overlaps the ball, each once, in creation order.
std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, int layerMask = AllLayers);
/// As OverlapSphere, into `out` (cleared first) to spare an allocation in hot code; returns the
/// count.
int OverlapSphere(Vec3 centre, float radius, std::vector<Collider*>& out, int layerMask = AllLayers);

/// Whether casts and overlap queries report trigger colliders (on by default).
void SetQueriesHitTriggers(bool hit);
bool QueriesHitTriggers();

/// Stops (or restarts) bodies and triggers on layers a and b (0 to 31) meeting each other.
void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);

/// World gravity, metres per second squared (default (0, -9.81, 0)).
Vec3 Gravity();
void SetGravity(Vec3 metresPerSecondSquared);

}  // namespace Physics
}  // namespace rc
