/*
 * Scales the chosen rate by frame time, so the turning speed does not depend on frame rate.
 */
#include "scenery/BladeSpin.h"

#include "platform/time.h"

namespace rc {
RC_COMPONENT(BladeSpin)

void BladeSpin::Update() {
  float speed = CustomSpeed ? SpeedCustomMode : SpinSpeed;
  Vec3 axis = Other ? Dir::right : Dir::up;
  Owner().Rotate(axis, speed * Time::DeltaTime(), Space::Self);
}

}  // namespace rc
