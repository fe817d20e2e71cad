#pragma once
// Chooses the two gangs of a level and their two colours on the level's first play, keeps the
// choice under the level's number, and switches those two gangs on.
#include <string>
#include <vector>

#include "platform/registry.h"

namespace rc {

class PickTwo : public Component {
  RC_COMPONENT_CLASS(PickTwo)
 public:
  /// Palette indices are drawn from [0, kColors).
  static constexpr int kColors = 10;

  /// The candidates, each with a GangCrew.
  std::vector<Ref<GameObject>> TheGangs;
  int WhichGang1 = 0;
  int WhichGang2 = 0;
  int WhichColor1 = 0;
  int WhichColor2 = 0;

  /// The level's key for one of the eight choices: the level number's digits, then `what`
  /// ("GangOneChosen", "GangOneChosenAndIts", ...).
  static std::string LevelKey(int level, const char* what) { return std::to_string(level) + what; }

  void Start() override;
  static void Describe(ClassBuilder<PickTwo>& c);

 private:
  /// The stored choice under `chosen`/`value`, or a fresh draw from [0, count) that differs
  /// from `unlike` (when given), stored before its flag.
  static int Remembered(int level, const char* chosen, const char* value, int count, const int* unlike);
};

}  // namespace rc
