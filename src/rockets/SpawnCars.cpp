#include "rockets/SpawnCars.h"

#include "platform/random.h"
#include "platform/scene.h"

namespace rc {

RC_COMPONENT(SpawnCars)

void SpawnCars::Describe(ClassBuilder<SpawnCars>& c) {
  c.Field("BankCar", &SpawnCars::BankCar).Field("WaitTime", &SpawnCars::WaitTime);
}

void SpawnCars::Start() {
  SpawnOne();
  StartRoutine(SpawnLoop());
}

void SpawnCars::SpawnOne() { Instantiate(BankCar, Owner().Position(), Owner().Rotation()); }

Routine SpawnCars::SpawnLoop() {
  // Stops with the spawner: routines end when their owner's object goes.
  for (;;) {
    co_await Wait(WaitTime);
    SpawnOne();
    WaitTime = Random::Range(kMinWait, kMaxWait);
  }
}

}  // namespace rc
