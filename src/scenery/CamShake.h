#pragma once
// Shakes the level camera for a moment after each detonation. Rockets only raise the
// class-wide request; the shake runs here, on the camera, once the player's setting (or the
// capture mode's switch) allows it, and a request made while shaking is off waits.
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class CamShake : public Component {
  RC_COMPONENT_CLASS(CamShake)
 public:
  /// A camera shake is requested or running.
  static inline bool Shake = false;

  // Start values of a shake (taken when it begins): 0.5 of budget used at 0.5 per second
  // lasts one second of game time.
  static constexpr float kStartDuration = 0.5f;
  static constexpr float kStartAmount = 10.2f;
  static constexpr float kStartDecrease = 0.5f;

  /// Remaining shake budget; the shake runs while it is above 0.
  float shakeDuration = 1;
  /// Radius of the random offset, in the camera's local units.
  float shakeAmount = 1.8f;
  /// Budget used per game second.
  float decreaseFactor = 1;
  /// The camera's local position when the shake started.
  Vec3 originalPos{0, 0, 0};
  /// The camera's world z when the shake started; the shake never leaves it.
  float originalZ = 0;
  /// The camera object to shake.
  Ref<GameObject> TheCam;
  /// 1 while a shake is running (its start values taken).
  int GetDataOnce = 0;

  /// A request left over from an earlier scene is dropped when the shake is first switched on.
  void Start() override;
  void Update() override;

  static void Describe(ClassBuilder<CamShake>& c) {
    c.Field("shakeDuration", &CamShake::shakeDuration)
        .Field("shakeAmount", &CamShake::shakeAmount)
        .Field("decreaseFactor", &CamShake::decreaseFactor)
        .Field("originalPos", &CamShake::originalPos)
        .Field("originalZ", &CamShake::originalZ)
        .Field("TheCam", &CamShake::TheCam)
        .Field("GetDataOnce", &CamShake::GetDataOnce);
    c.Static("Shake", &Shake);
  }

 private:
  /// One frame of the shake: the next random offset, or the end of the shake.
  void ShakeStep(GameObject& cam);
};

}  // namespace rc
