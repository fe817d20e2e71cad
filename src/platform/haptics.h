#pragma once
// Haptic feedback: one short vibration pulse per call. In the window the pulse goes to a rumble
// device when one is connected; headless no device is ever touched. Every pulse is counted.
#include <cstdint>

namespace rc::Haptics {

/// The strength of an ordinary pulse: a tap, a kill, a purchase.
inline constexpr float kDefaultStrength = 0.4f;

/// One short pulse; `strength` from 0 to 1 sets how hard and how long (about 30 to 90 ms).
void Pulse(float strength = kDefaultStrength);
/// Pulses asked for in this run, whether or not a device played them.
int PulseCount();
/// The strength of the last pulse asked for (0 before any), clamped to 0..1.
float LastStrength();
/// A rumble device is open (never headless).
bool HasDevice();

}  // namespace rc::Haptics
