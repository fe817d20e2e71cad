#include "aim/MoveCam.h"

#include "aim/ShootController.h"
#include "platform/input.h"

namespace rc {

RC_COMPONENT(MoveCam)

void MoveCam::Describe(ClassBuilder<MoveCam>& c) {
  c.Field("GetStartY", &MoveCam::GetStartY)
      .Field("NewY", &MoveCam::NewY)
      .Field("GetStartX", &MoveCam::GetStartX)
      .Field("NewX", &MoveCam::NewX)
      .Field("fingerUpPlus", &MoveCam::fingerUpPlus)
      .Field("fingerUpPlusX", &MoveCam::fingerUpPlusX)
      .Field("SensitivityAdjust", &MoveCam::SensitivityAdjust)
      .Field("Aimer", &MoveCam::Aimer)
      .Field("MaxHieght", &MoveCam::MaxHieght)
      .Field("MaxBottom", &MoveCam::MaxBottom)
      .Field("MaxHieghtX", &MoveCam::MaxHieghtX)
      .Field("MaxBottomX", &MoveCam::MaxBottomX);
}

void MoveCam::Start() {
  // The vertical base starts past the near edge on purpose: the first press clamps it there.
  fingerUpPlus = 1.3f;
  fingerUpPlusX = 0;
}

void MoveCam::OnEnable() {
  // Switched on while a finger is already down (pressed during the opening flight): that
  // finger's press came before we listened, so it starts the drag from where it is now rather
  // than from the screen's corner, which would throw the marker to the far edge.
  if (Input::PointerHeld() && !Input::PointerDown()) {
    const Vec2 pointer = Input::PointerPosition();
    GetStartY = pointer.y;
    GetStartX = pointer.x;
  }
}

void MoveCam::PlaceAimer() {
  GameObject* aimer = Aimer.Get();
  if (!aimer) return;
  const Vec3 p = aimer->LocalPosition();
  aimer->SetLocalPosition(Vec3(-NewX / SensitivityAdjust, p.y, -NewY / SensitivityAdjust));
}

// The lower bound is tested first, so inverted bounds from the scene let the upper one win.
static float ClampDrag(float v, float lower, float upper) {
  if (v <= lower) v = lower;
  if (v >= upper) v = upper;
  return v;
}

void MoveCam::Update() {
  const Vec2 pointer = Input::PointerPosition();
  if (Input::PointerDown()) {
    GetStartY = pointer.y;
    GetStartX = pointer.x;
    PlaceAimer();
  }
  if (Input::PointerHeld()) {
    // The whole travel since the press is added to the base and clamped afterwards, so within
    // one drag the marker leaves an edge only once the finger comes back past where it hit it.
    NewY = ClampDrag(fingerUpPlus + (GetStartY - pointer.y), MaxHieght, MaxBottom);
    NewX = ClampDrag(fingerUpPlusX + (GetStartX - pointer.x), MaxHieghtX, MaxBottomX);
    PlaceAimer();
  }
  if (Input::PointerUp() && !ShootController::RocketInPlay) {
    fingerUpPlus = NewY;
    fingerUpPlusX = NewX;
  }
}

}  // namespace rc
