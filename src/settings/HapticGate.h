#pragma once
// Every vibration of the game goes through here: a pulse only while the player has haptics on.
#include "level/SavedProgress.h"
#include "platform/haptics.h"

namespace rc {

/// One haptic pulse, if "Haptic" reads 0 (on). Any other stored value keeps the device still.
inline void HapticPulse(float strength = Haptics::kDefaultStrength) {
  if (Prefs::GetInt(Keys::Haptic) == 0) Haptics::Pulse(strength);
}

}  // namespace rc
