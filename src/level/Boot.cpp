#include "level/Boot.h"

#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace rc {

RC_COMPONENT(Boot)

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
