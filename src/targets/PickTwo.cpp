#include "targets/PickTwo.h"

#include <string>

#include "level/SavedProgress.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "targets/GangCrew.h"

namespace rc {

RC_COMPONENT(PickTwo)

void PickTwo::Describe(ClassBuilder<PickTwo>& c) {
  c.Field("TheGangs", &PickTwo::TheGangs)
      .Field("WhichGang1", &PickTwo::WhichGang1)
      .Field("WhichGang2", &PickTwo::WhichGang2)
      .Field("WhichColor1", &PickTwo::WhichColor1)
      .Field("WhichColor2", &PickTwo::WhichColor2);
}

int PickTwo::Remembered(int level, const char* chosen, const char* value, int count, const int* unlike) {
  const std::string flagKey = LevelKey(level, chosen);
  const std::string valueKey = LevelKey(level, value);
  if (Prefs::GetInt(flagKey) != 0) return Prefs::GetInt(valueKey);
  int draw = Random::Range(0, count);
  while (unlike && draw == *unlike) draw = Random::Range(0, count);
  // The draw goes in before the flag, so a flag never points at a draw that was not stored.
  Prefs::SetInt(valueKey, draw);
  Prefs::SetInt(flagKey, 1);
  return draw;
}

void PickTwo::Start() {
  if (Prefs::GetInt(Keys::SubProgress) == 4) return;  // the bonus stage has no gangs
  const int gangs = static_cast<int>(TheGangs.size());
  if (gangs < 2) {
    // Two different gangs could never be drawn: say so instead of drawing for ever.
    Engine::Current().ReportError("PickTwo on \"" + Owner().Name() + "\": needs at least 2 gangs in TheGangs, has " +
                                  std::to_string(gangs));
    return;
  }
  const int level = IntDefaultOnFirstUse(Keys::Progress, 1);
  WhichGang1 = Remembered(level, "GangOneChosen", "GangOneChosenAndIts", gangs, nullptr);
  WhichGang2 = Remembered(level, "GangTwoChosen", "GangTwoChosenAndIts", gangs, &WhichGang1);
  WhichColor1 = Remembered(level, "ColorOneChosen", "ColorOneChosenAndIts", kColors, nullptr);
  WhichColor2 = Remembered(level, "ColorTwoChosen", "ColorTwoChosenAndIts", kColors, &WhichColor1);

  // Stored values are trusted as they are; one that no longer names a candidate activates none.
  auto gang = [&](int i) -> GameObject* { return i >= 0 && i < gangs ? TheGangs[i].Get() : nullptr; };
  if (GameObject* g = gang(WhichGang1))
    if (auto* crew = g->GetComponent<GangCrew>()) crew->WhichCOlor = WhichColor1;
  if (GameObject* g = gang(WhichGang2))
    if (auto* crew = g->GetComponent<GangCrew>()) crew->WhichCOlor = WhichColor2;
  if (GameObject* g = gang(WhichGang1)) g->SetActive(true);
  if (GameObject* g = gang(WhichGang2)) g->SetActive(true);
}

}  // namespace rc
