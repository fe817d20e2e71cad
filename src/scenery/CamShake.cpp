#include "scenery/CamShake.h"

#include "level/SavedProgress.h"
#include "platform/random.h"
#include "platform/time.h"
#include "settings/UAGlobals.h"

namespace rc {
RC_COMPONENT(CamShake)

void CamShake::Start() { Shake = false; }

void CamShake::Update() {
  if (!Shake) return;
  GameObject* cam = TheCam.Get();
  if (!cam) return;
  // Capture footage stays steady unless its own switch asks for the shake, whatever the
  // player's setting says.
  if (UAGlobals::CPIMode) {
    if (UAGlobals::UACamShakeOff) ShakeStep(*cam);
    return;
  }
  // Any value but 0 means off. The request is kept, so switching the shake back on plays it.
  if (Prefs::GetInt(Keys::CamShake) != 0) return;
  ShakeStep(*cam);
}

void CamShake::ShakeStep(GameObject& cam) {
  if (GetDataOnce == 0) {
    GetDataOnce = 1;
    decreaseFactor = kStartDecrease;
    shakeDuration = kStartDuration;
    shakeAmount = kStartAmount;
    originalPos = cam.LocalPosition();
    originalZ = cam.Position().z;
  }
  if (shakeDuration > 0) {
    cam.SetLocalPosition(originalPos + Random::InsideUnitSphere() * shakeAmount);
    shakeDuration -= Time::DeltaTime() * decreaseFactor;
  } else {
    GetDataOnce = 0;
    shakeDuration = 0;
    cam.SetLocalPosition(originalPos);
    Shake = false;
  }
  // Depth changes would read as a zoom rather than a shake.
  Vec3 p = cam.Position();
  cam.SetPosition({p.x, p.y, originalZ});
}

}  // namespace rc
