#pragma once
// The program's first scene: starts the progression service and hands over to the main mode or
// the capture menu when its opening animation ends.
#include "platform/registry.h"

namespace rc {

class Boot : public Component {
  RC_COMPONENT_CLASS(Boot)
 public:
  /// Show the ad network's mediation test screen and stay in the boot scene.
  bool StartWithMediationTest = false;
  /// Start in the capture menu instead of the main mode.
  bool LoadToCpiMenu = false;

  void OnCreate() override;
  void Start() override;
  /// Called by the end of the boot animation.
  void BootLevel();

  static void Describe(ClassBuilder<Boot>& c) {
    c.Field("StartWithMediationTest", &Boot::StartWithMediationTest).Field("LoadToCpiMenu", &Boot::LoadToCpiMenu);
    c.Method("BootLevel", &Boot::BootLevel);
  }
};

}  // namespace rc
