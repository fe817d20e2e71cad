#pragma once
// Navigation: a walkable surface built from the scene's standing geometry, and agents that a
// crowd walks across it to their destinations, round buildings and round each other.
//
// What the surface is made of: every solid, static collider (no body above it) on a layer of
// Nav::WalkableLayers, plus the colliders on the objects of NavMeshObstacle components, which
// stand in the way while they stand (building sections are dynamic bodies that sit still until
// a blast knocks them over). Tops of boxes are walkable where a figure fits; their sides block.
// Loose debris is not part of it: an agent's kinematic body shoves rubble aside as it walks.
//
// When the surface is (re)built: the first frame an agent needs it, and again (at most four
// times a second) once an obstacle or one of its colliders is switched off or removed, or the
// obstacle is knocked a tenth of a unit out of place, so a gang walks through the gap where a
// building stood. A NavMesh
// Bounds component limits the area built (a city's ground reaches far beyond where anyone
// walks); without one the whole of the geometry is used.
//
// The crowd moves agents in step 4 of the frame, before the components' Update, by the frame's
// game time (a time scale of 0 freezes them). An agent left with no surface under it after a
// rebuild (the floor it stood on was blown away) lets its Rigidbody fall instead of hanging in
// the air, and walks no more.
#include "platform/math.h"
#include "platform/registry.h"

namespace rc {

class NavModule;

/// Walks its object to a destination. Data fields: "speed" (units per second), "acceleration"
/// (units per second squared), "angularSpeed" (degrees per second the object turns to face
/// where it walks), "stoppingDistance" (it stops this close to the destination), "radius"
/// (how far others keep off), "height".
class NavMeshAgent : public Component {
  RC_COMPONENT_CLASS(NavMeshAgent)
 public:
  static void Describe(ClassBuilder<NavMeshAgent>& c);
  ~NavMeshAgent() override;

  float speed = 3.5f;
  float acceleration = 8;
  float angularSpeed = 360;
  float stoppingDistance = 0.5f;
  float radius = 0.4f;
  float height = 1.8f;

  /// Walks to the point of the surface nearest `target`. Ignored (false) while the agent is
  /// switched off; true once the destination is taken, even before the surface is built.
  bool SetDestination(Vec3 target);
  /// Stops where it stands; a new destination starts it again.
  void Stop();
  bool HasDestination() const { return hasDestination_; }
  Vec3 Destination() const { return destination_; }
  /// Within stoppingDistance of the destination (and so standing still).
  bool Arrived() const { return arrived_; }
  /// Units per second, world space, as of the last crowd step.
  Vec3 Velocity() const { return velocity_; }
  /// On the crowd's surface and walking it.
  bool IsOnNavMesh() const { return slot_ >= 0; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavModule;
  Vec3 destination_{0, 0, 0};
  Vec3 velocity_{0, 0, 0};
  bool hasDestination_ = false;
  bool destinationSent_ = false;
  bool arrived_ = false;
  bool lost_ = false;  // no surface under it: given up to physics
  int slot_ = -1;      // index in the crowd, -1 when not in it
  NavModule* module_ = nullptr;
};

/// Marks an object whose own solid colliders are part of the walkable geometry while it stands,
/// although it has a (dynamic or kinematic) body.
class NavMeshObstacle : public Component {
  RC_COMPONENT_CLASS(NavMeshObstacle)
 public:
  static void Describe(ClassBuilder<NavMeshObstacle>&) {}
  ~NavMeshObstacle() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavModule;
  NavModule* module_ = nullptr;
};

/// The box (centred on its object, "size" in world units, axis-aligned) inside which the
/// surface is built. Several boxes build their union's bounding box.
class NavMeshBounds : public Component {
  RC_COMPONENT_CLASS(NavMeshBounds)
 public:
  static void Describe(ClassBuilder<NavMeshBounds>& c);
  Vec3 size{80, 20, 80};
  void OnEnable() override;
};

namespace Nav {

/// Layers whose static colliders are walkable geometry (the default layer only).
inline constexpr int WalkableLayers = 1 << 0;

/// Builds the surface now from what stands in the scene; false if nothing walkable was found.
bool Rebuild();
/// Asks for a rebuild before the next crowd step (after placing static geometry from code).
void MarkDirty();
/// Whether a surface exists.
bool HasMesh();
/// The point of the surface nearest `near` within `maxDistance` (each axis); false if none.
bool SamplePosition(Vec3 near, float maxDistance, Vec3* out);
/// Length of the shortest walk between two points of the surface; a negative value when no
/// walk joins them.
float PathLength(Vec3 from, Vec3 to);

}  // namespace Nav
}  // namespace rc
