/*
 * Moves the car by speed times frame time each update; a car without a KillCar component never
 * stops driving.
 */
#include "rockets/JustDrive.h"

#include "platform/time.h"
#include "rockets/KillCar.h"

namespace rc {

RC_COMPONENT(JustDrive)

void JustDrive::Describe(ClassBuilder<JustDrive>& c) { c.Field("speed", &JustDrive::speed); }

void JustDrive::Update() {
  if (auto* kill = GetComponent<KillCar>(); kill && kill->Dead) return;
  Owner().Translate(Dir::back * (speed * Time::DeltaTime()), Space::Self);
}

}  // namespace rc
