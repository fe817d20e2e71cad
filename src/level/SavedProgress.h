#pragma once
// Every key of the preference store the game uses, spelled once. Integers serve as flags
// (for the player settings 0 means on); an absent key reads 0.
#include <string>
#include <string_view>

#include "platform/prefs.h"

namespace rc::Keys {

// Progress (int)
inline constexpr std::string_view Progress = "Progress";
inline constexpr std::string_view SubProgress = "SubProgress";
inline constexpr std::string_view WorldNumber = "WorldNumber";
inline constexpr std::string_view TimeBetweenInter = "TimeBetweenInter";
inline constexpr std::string_view ProgressColor = "ProgressColor";
inline constexpr std::string_view WaveColor = "WaveColor";
inline constexpr std::string_view FirstPlay = "FirstPlay";
// Economy
inline constexpr std::string_view Coins = "Coins";                    // float
inline constexpr std::string_view SelectedRocket = "SelectedRocket";  // int
// Upgrades (float unless noted)
inline constexpr std::string_view RocketSpeed = "RocketSpeed";
inline constexpr std::string_view BlastRadius = "BlastRadius";
inline constexpr std::string_view BlastPower = "BlastPower";
inline constexpr std::string_view CoinLevel = "CoinLevel";
inline constexpr std::string_view SpeedLevel = "SpeedLevel";
inline constexpr std::string_view PowerLevel = "PowerLevel";
inline constexpr std::string_view SpeedPrice = "SpeedPrice";
inline constexpr std::string_view PowerPrice = "PowerPrice";
inline constexpr std::string_view EanrningPrice = "EanrningPrice";    // the stored spelling
inline constexpr std::string_view SpeedRVCount = "SpeedRVCount";      // int
inline constexpr std::string_view PowerRVCount = "PowerRVCount";      // int
inline constexpr std::string_view EarningRVCount = "EarningRVCount";  // int
// Player settings (int; 0 on, 1 off)
inline constexpr std::string_view Haptic = "Haptic";
inline constexpr std::string_view CamShake = "CamShake";

/// "Rocket" + n + "Owned".
inline std::string RocketOwned(int n) { return "Rocket" + std::to_string(n) + "Owned"; }

}  // namespace rc::Keys

namespace rc {

/// Default on first use: a key that reads 0 gets its starting value before anyone uses it.
inline int IntDefaultOnFirstUse(std::string_view key, int start) {
  int v = Prefs::GetInt(key);
  if (v == 0) {
    Prefs::SetInt(key, start);
    v = start;
  }
  return v;
}

inline float FloatDefaultOnFirstUse(std::string_view key, float start) {
  float v = Prefs::GetFloat(key);
  if (v == 0.0f) {
    Prefs::SetFloat(key, start);
    v = start;
  }
  return v;
}

/// "Level " followed by the stored level number, as labels and analytics name a level.
inline std::string LevelName() { return "Level " + std::to_string(Prefs::GetInt(Keys::Progress)); }

}  // namespace rc
