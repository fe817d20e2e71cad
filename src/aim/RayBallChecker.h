#pragma once
// The aim probe: a ball with a trigger volume that counts the criminals inside it. Each
// criminal carries two colliders tagged "Criminal", so it reports two entries and the count of
// criminals is half the count of entries.
#include "platform/registry.h"

namespace rc {

class Collider;

class RayBallChecker : public Component {
  RC_COMPONENT_CLASS(RayBallChecker)
 public:
  /// Criminals inside the aim probe (kept while the ball is inactive).
  static inline int MenInZone = 0;

  /// Criminal colliders inside the volume: +1 per entry, -1 per exit.
  int ShowMenInZOne = 0;

  void OnEnable() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  static void Describe(ClassBuilder<RayBallChecker>& c);
};

}  // namespace rc
