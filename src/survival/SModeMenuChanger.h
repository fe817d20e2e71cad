#pragma once
// Screen objects the main game and survival mode share: in the survival scene some are hidden
// and others shown. In any scene, holding the space key ends the current game.
#include <vector>

#include "platform/registry.h"

namespace rc {

class SModeMenuChanger : public Component {
  RC_COMPONENT_CLASS(SModeMenuChanger)
 public:
  std::vector<Ref<GameObject>> UiToHide;
  std::vector<Ref<GameObject>> UnHide;

  void Start() override;
  void Update() override;

  static void Describe(ClassBuilder<SModeMenuChanger>& c);
};

}  // namespace rc
