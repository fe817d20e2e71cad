#pragma once
// Game time. Frame and step times are in game seconds: real time multiplied by the time scale.
#include <cstdint>

namespace rc::Time {

/// Game seconds of this frame (inside FixedUpdate: the fixed step).
float DeltaTime();
/// Real seconds of this frame, whatever the time scale.
float UnscaledDeltaTime();
/// Game seconds of one physics step (0.02).
float FixedDeltaTime();
/// Game seconds since the engine started.
double Now();
/// Real seconds since the engine started.
double UnscaledNow();
/// 1 runs the game at normal speed; 0 freezes waits, movement and physics.
float TimeScale();
void SetTimeScale(float scale);
/// Frames run so far.
uint64_t FrameCount();

}  // namespace rc::Time
