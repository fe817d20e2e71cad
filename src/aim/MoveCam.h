#pragma once
// Aim control: a one-finger drag moves the aim marker inside a rectangle of its parent's space.
//
// Aiming is relative: each drag continues from where the last committed drag left the marker,
// and a drag made while a rocket is in flight is not committed, so the next press throws it
// away and the marker jumps back.
//
// Frame order: MoveCam runs before ShootController (ExecutionOrder -20 against -10). The
// release that fires a rocket must still see ShootController::RocketInPlay clear so that the
// drag it ends is committed; the other way round, the shot would set the flag first and the
// next press would snap the marker back from the point the player just fired at.
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class MoveCam : public Component {
  RC_COMPONENT_CLASS(MoveCam)
 public:
  static constexpr int ExecutionOrder = -20;

  /// Pointer y at the last press, screen pixels.
  float GetStartY = 0;
  /// Vertical drag value after clamping, pixels; the marker's local z is -NewY / SensitivityAdjust.
  float NewY = 0;
  /// Pointer x at the last press, screen pixels.
  float GetStartX = 0;
  /// Horizontal drag value after clamping, pixels; the marker's local x is -NewX / SensitivityAdjust.
  float NewX = 0;
  /// Committed vertical base, pixels (NewY at the last committed release).
  float fingerUpPlus = 0;
  /// Committed horizontal base, pixels.
  float fingerUpPlusX = 0;
  /// Screen pixels of finger travel per unit of marker movement; never 0.
  float SensitivityAdjust = 250;
  /// The aim marker; only its local x and z are written.
  Ref<GameObject> Aimer;
  /// Lower bound of NewY, pixels (the far edge).
  float MaxHieght = -646;
  /// Upper bound of NewY, pixels (the near edge).
  float MaxBottom = -21;
  /// Lower bound of NewX, pixels (the right edge).
  float MaxHieghtX = -646;
  /// Upper bound of NewX, pixels (the left edge).
  float MaxBottomX = -21;

  void Start() override;
  void OnEnable() override;
  void Update() override;
  static void Describe(ClassBuilder<MoveCam>& c);

 private:
  void PlaceAimer();
};

}  // namespace rc
