#pragma once
// The rocket blast: one look around on its first frame that kills, breaks, wrecks, releases and
// throws what it finds, then a few frames of pushing the bodies of the dead before it goes.
#include <vector>

#include "platform/registry.h"
#include "platform/routine.h"

namespace rc {

class Collider;

class ExplosionZone : public Component {
  RC_COMPONENT_CLASS(ExplosionZone)
 public:
  /// Game seconds the blast lives after its first frame.
  static constexpr float kLifeSeconds = 0.03f;
  /// Fixed size and strength of a cluster rocket's blast.
  static constexpr float kScatterRadius = 2.0f;
  static constexpr float kScatterPower = 100.0f;

  /// World units; taken from the upgrades on the first frame.
  float radius = 15;
  /// Explosion force strength; taken from the upgrades on the first frame.
  float power = 1250;
  bool isScatterBomb = false;
  /// While set, bodies tagged "Off" inside the blast are pushed every frame.
  bool CanExplode = true;

  /// The radius a blast takes on its first frame: fixed for a cluster blast, else the upgrade's.
  static float RadiusFor(bool scatterBomb);

  void Start() override;
  void Update() override;
  static void Describe(ClassBuilder<ExplosionZone>& c);

 private:
  Routine EndBlast();
  std::vector<Collider*> found_;
};

}  // namespace rc
