#pragma once
// The way from the main game into survival mode: the button shows this object, whose
// appearance animation covers the screen and then opens the survival scene.
#include "platform/registry.h"

namespace rc {

class LoadSurvivalMode : public Component {
  RC_COMPONENT_CLASS(LoadSurvivalMode)
 public:
  void LoadSurvivalModeButton();
  /// End of the appearance animation: a run always starts on the first sky.
  void AnimDone();

  static void Describe(ClassBuilder<LoadSurvivalMode>& c);
};

}  // namespace rc
