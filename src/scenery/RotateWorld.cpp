/*
 * Turns by elapsed time: 3 degrees per second makes a circle in 120 seconds.
 */
#include "scenery/RotateWorld.h"

#include "platform/time.h"

namespace rc {
RC_COMPONENT(RotateWorld)

void RotateWorld::Update() { Owner().Rotate(Dir::up, spinSpeed * Time::DeltaTime(), Space::Self); }

}  // namespace rc
