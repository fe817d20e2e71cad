#include "settings/CooseCornerObj.h"

#include "level/SavedProgress.h"
#include "platform/random.h"

namespace rc {

RC_COMPONENT(CooseCornerObj)

void CooseCornerObj::Describe(ClassBuilder<CooseCornerObj>& c) {
  c.Field("ChooseObjs", &CooseCornerObj::ChooseObjs).Field("WildNumber", &CooseCornerObj::WildNumber);
}

std::string CooseCornerObj::CornerSetKey(int level, const std::string& objectName) {
  return "Level" + std::to_string(level) + objectName + "CornerSet";
}

std::string CooseCornerObj::ChosenCornerKey(int level, const std::string& objectName) {
  return "Level" + std::to_string(level) + objectName + "ChosenCorner";
}

int CooseCornerObj::EntryForDraw(int draw) {
  if (draw >= 1 && draw <= 100) return 0;
  // Two bands show the second decoration, so it turns up nearly three times as often as the first.
  if ((draw >= 200 && draw <= 370) || (draw >= 400 && draw <= 500)) return 1;
  return -1;
}

void CooseCornerObj::Start() {
  const int level = IntDefaultOnFirstUse(Keys::Progress, 1);
  const std::string& name = Owner().Name();
  const std::string setKey = CornerSetKey(level, name);
  const std::string chosenKey = ChosenCornerKey(level, name);
  if (Prefs::GetInt(setKey) != 0) {
    WildNumber = Prefs::GetInt(chosenKey);
  } else {
    WildNumber = Random::Range(0, 800);
    // The draw goes in before the flag, so a flag never points at a draw that was not stored.
    Prefs::SetInt(chosenKey, WildNumber);
    Prefs::SetInt(setKey, 1);
  }
  int entry = EntryForDraw(WildNumber);
  if (entry >= 0) Show(static_cast<size_t>(entry));
}

void CooseCornerObj::Show(size_t entry) {
  if (entry >= ChooseObjs.size()) return;
  if (GameObject* o = ChooseObjs[entry].Get()) o->SetActive(true);
}

}  // namespace rc
