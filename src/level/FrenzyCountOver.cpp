/*
 * Withdraws an unused offer when its countdown ends, choosing by the button's flags; with none of
 * them set the button is the frenzy one. The static flags in ProgressionManager tell whether the
 * offer is still open.
 */
#include "level/FrenzyCountOver.h"

#include "level/ProgressionManager.h"
#include "platform/anim.h"

namespace rc {

RC_COMPONENT(FrenzyCountOver)

void FrenzyCountOver::Describe(ClassBuilder<FrenzyCountOver>& c) {
  c.Field("AnimatedParent", &FrenzyCountOver::AnimatedParent)
      .Field("isAddFiveButton", &FrenzyCountOver::isAddFiveButton)
      .Field("isRapidFireButton", &FrenzyCountOver::isRapidFireButton)
      .Field("isClusterButton", &FrenzyCountOver::isClusterButton);
  c.Method("ReachedEndOfCountDown", &FrenzyCountOver::ReachedEndOfCountDown);
}

void FrenzyCountOver::ReachedEndOfCountDown() {
  GameObject* parent = AnimatedParent.Get();
  Animator* anim = parent ? parent->GetComponent<Animator>() : nullptr;
  if (!anim) return;
  if (isRapidFireButton) {
    anim->SetEnabled(true);
  } else if (isAddFiveButton) {
    if (!ProgressionManager::AddFiveUsed) anim->PlayState("FrenzyButtonOut");
  } else if (isClusterButton) {
    // Clearing the flag prevents a second exit and, as with ShowFrenzyButton below, lets
    // ProgressionManager::Update bring up the add-five offer that it holds back.
    if (ProgressionManager::ShowClusterButton) {
      ProgressionManager::ShowClusterButton = false;
      anim->PlayState("FrenzyButtonOut");
    }
  } else if (ProgressionManager::ShowFrenzyButton) {
    ProgressionManager::ShowFrenzyButton = false;
    anim->PlayState("FrenzyButtonOut");
  }
}

}  // namespace rc
