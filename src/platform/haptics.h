#pragma once
// Haptic feedback: one short vibration pulse per call. In the window the pulse goes to a rumble
// device when one is connected; headless no device is ever touched. Every pulse is counted.
#include <cstdint>

namespace rc::Haptics {

/// One short pulse (about 40 ms).
void Pulse();
/// Pulses asked for in this run, whether or not a device played them.
int PulseCount();
/// A rumble device is open (never headless).
bool HasDevice();

}  // namespace rc::Haptics
