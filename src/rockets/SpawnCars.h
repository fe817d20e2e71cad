#pragma once
// Sends bank cars down a road from the spawner's placement: one at once, the next after
// WaitTime, then one every 2 to 3.5 seconds for as long as the spawner exists.
#include "platform/assets.h"
#include "platform/registry.h"
#include "platform/routine.h"

namespace rc {

class SpawnCars : public Component {
  RC_COMPONENT_CLASS(SpawnCars)
 public:
  /// Shortest and longest gap between two cars after the second, in game seconds.
  static constexpr float kMinWait = 2.0f;
  static constexpr float kMaxWait = 3.5f;

  /// The car template.
  TemplateRef BankCar;
  /// Game seconds until the next car; redrawn after every spawn.
  float WaitTime = 2;

  void Start() override;

  static void Describe(ClassBuilder<SpawnCars>& c);

 private:
  void SpawnOne();
  Routine SpawnLoop();
};

}  // namespace rc
