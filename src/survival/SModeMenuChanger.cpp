/*
 * Switches the two object lists once at the start, in the survival scene alone, while the space
 * key is polled every frame in whatever scene holds the component.
 */
#include "survival/SModeMenuChanger.h"

#include "level/GameManager.h"
#include "platform/input.h"
#include "platform/scene.h"

namespace rc {

RC_COMPONENT(SModeMenuChanger)

void SModeMenuChanger::Describe(ClassBuilder<SModeMenuChanger>& c) {
  c.Field("UiToHide", &SModeMenuChanger::UiToHide).Field("UnHide", &SModeMenuChanger::UnHide);
}

void SModeMenuChanger::Start() {
  if (Scenes::ActiveName() != "SurvivalMode") return;
  // Hiding comes first, so an object in both lists ends up shown.
  for (const auto& o : UiToHide)
    if (GameObject* g = o.Get()) g->SetActive(false);
  for (const auto& o : UnHide)
    if (GameObject* g = o.Get()) g->SetActive(true);
}

void SModeMenuChanger::Update() {
  if (Input::KeyHeld("space")) GameManager::ForceGameOver = true;
}

}  // namespace rc
