/*
 * Enters survival mode in two steps: the button activates the owning object, and AnimDone later
 * stores the first sky and loads the scene.
 */
#include "survival/LoadSurvivalMode.h"

#include "level/SavedProgress.h"
#include "platform/prefs.h"
#include "platform/scene.h"

namespace rc {

RC_COMPONENT(LoadSurvivalMode)

void LoadSurvivalMode::Describe(ClassBuilder<LoadSurvivalMode>& c) {
  c.Method("LoadSurvivalModeButton", &LoadSurvivalMode::LoadSurvivalModeButton)
      .Method("AnimDone", &LoadSurvivalMode::AnimDone);
}

void LoadSurvivalMode::LoadSurvivalModeButton() { Owner().SetActive(true); }

void LoadSurvivalMode::AnimDone() {
  // Stored before the load, so the new scene finds it.
  Prefs::SetInt(Keys::WaveColor, 1);
  Scenes::Load("SurvivalMode");
}

}  // namespace rc
