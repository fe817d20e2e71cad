#include "aim/ShootController.h"

#include "aim/RayBallChecker.h"
#include "level/GameManager.h"
#include "level/ProgressionManager.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "rockets/RocketController.h"
#include "settings/HapticGate.h"
#include "settings/UAGlobals.h"

namespace rc {

RC_COMPONENT(ShootController)

void ShootController::Describe(ClassBuilder<ShootController>& c) {
  c.Field("AllowFastShooting", &ShootController::AllowFastShooting)
      .Field("Rocket", &ShootController::Rocket)
      .Field("ShootFrom", &ShootController::ShootFrom)
      .Field("ShootFromLeft", &ShootController::ShootFromLeft)
      .Field("ShootFromMiddle", &ShootController::ShootFromMiddle)
      .Field("TargetCurrentPos", &ShootController::TargetCurrentPos)
      .Field("SplitPos1", &ShootController::SplitPos1)
      .Field("SplitPos2", &ShootController::SplitPos2)
      .Field("CrossHair", &ShootController::CrossHair)
      .Field("RayBall", &ShootController::RayBall);
  c.Static("RocketInPlay", &RocketInPlay).Static("FrenxyMode", &FrenxyMode).Static("CancelRapidFire", &CancelRapidFire);
}

void ShootController::Start() {
  RocketInPlay = false;
  FrenxyMode = false;
  CancelRapidFire = false;
  // Read only here: a rapid-fire reward granted after the controls unlock does not reach us.
  if (UAGlobals::RapidFireMode || ProgressionManager::RapidFireMode) AllowFastShooting = true;
}

bool ShootController::LevelRunning() const {
  return GameManager::RocketsLeft > 0 && !GameManager::LevelFailed && !GameManager::LevelPassed &&
         !GameManager::ForceGameOver;
}

void ShootController::SetFieldOfView(float degrees) {
  if (auto* cam = GetComponent<Camera>()) cam->fieldOfView = degrees;
}

static void SetActive(const Ref<GameObject>& o, bool active) {
  if (GameObject* g = o.Get()) g->SetActive(active);
}

GameObject* ShootController::Launch(GameObject* from, GameObject* target) {
  if (!from || !target || !Rocket) return nullptr;
  HapticPulse();
  GameObject* rocket = Instantiate(Rocket, from->Position(), from->Rotation());
  if (!rocket) return nullptr;
  // Written before the rocket's first frame, which is where it starts flying.
  if (auto* rc = rocket->GetComponent<RocketController>()) rc->targetPosition = target->Position();
  return rocket;
}

void ShootController::Fire() {
  SetActive(CrossHair, false);
  RocketInPlay = !AllowFastShooting;
  SetActive(RayBall, false);
  SetFieldOfView(kShotFieldOfView);
  GameObject* last = nullptr;
  if (FrenxyMode) {
    Launch(ShootFromLeft.Get(), SplitPos1.Get());
    Launch(ShootFrom.Get(), SplitPos2.Get());
    last = Launch(ShootFromMiddle.Get(), TargetCurrentPos.Get());
  } else {
    last = Launch(ShootFrom.Get(), TargetCurrentPos.Get());
  }
  // The probe has just been switched off, so its count is the one from the last frame of aiming.
  if (last && RayBallChecker::MenInZone == GameManager::MenLeftGlobal)
    if (GameObject* finisher = last->Child(1)) finisher->SetActive(true);
  GameManager::RocketsLeft -= 1;
}

void ShootController::Update() {
  if (CancelRapidFire) AllowFastShooting = false;
  // The finger lifting this frame still counts as a touch, so the release that fires gets here.
  if (Input::TouchCount() == 0 || UI::IsSelected() || UI::IsPointerOverUI()) return;
  if (Input::PointerUp() && !RocketInPlay && LevelRunning()) Fire();
  if (Input::PointerHeld() && !RocketInPlay && LevelRunning()) {
    SetActive(CrossHair, true);
    SetFieldOfView(kAimFieldOfView);
    SetActive(RayBall, true);
  }
}

}  // namespace rc
