#include "scenery/StartAnim.h"

#include "level/SavedProgress.h"
#include "platform/anim.h"
#include "platform/random.h"

namespace rc {
RC_COMPONENT(StartAnim)

std::string StartAnim::KeyPrefix() const { return std::to_string(Prefs::GetInt(Keys::Progress)) + Owner().Name(); }

void StartAnim::ShowCar(int index) {
  // A stored index from an older list may point past this one: show nothing rather than guess.
  if (index < 0 || index >= static_cast<int>(WhichCar.size())) return;
  if (GameObject* car = WhichCar[static_cast<size_t>(index)].Get()) car->SetActive(true);
}

void StartAnim::Start() {
  // The first variant is the one authored visible; it stays only if it is drawn.
  if (!WhichCar.empty())
    if (GameObject* first = WhichCar[0].Get()) first->SetActive(false);
  if (auto* anim = GetComponent<Animator>()) anim->Play("BlockLoop", 0, StartFrameTime);

  // Without variants there is nothing to choose, and storing a choice would pin an empty one.
  if (WhichCar.empty()) return;
  const std::string prefix = KeyPrefix();
  if (Prefs::GetInt(prefix + "CarSet") != 0) {
    ShowCar(Prefs::GetInt(prefix + "CarSetRand"));
    return;
  }
  int index = Random::Range(0, static_cast<int>(WhichCar.size()));
  Prefs::SetInt(prefix + "CarSetRand", index);
  ShowCar(index);
  Prefs::SetInt(prefix + "CarSet", 1);
}

}  // namespace rc
