#include "level/Boot.h"

#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace rc {

RC_COMPONENT(Boot)

void Boot::OnCreate() {
  // Read the scene handed over to while the boot scene is being set up, rather than in the
  // frame of the hand-over, where reading the large main-mode scene is a visible stall.
  if (!StartWithMediationTest) Scenes::Preload(LoadToCpiMenu ? 2 : 1);
}

void Boot::Start() {
  if (StartWithMediationTest) Ads::OpenMediationTestScreen();
  Progression::Initialize();
}

void Boot::BootLevel() {
  if (StartWithMediationTest) return;
  if (!LoadToCpiMenu) {
    DebugLog("GO");
    Scenes::Load(1);
  } else {
    Scenes::Load(2);
  }
}

}  // namespace rc
