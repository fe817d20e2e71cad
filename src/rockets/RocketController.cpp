#include "rockets/RocketController.h"

#include "aim/ShootController.h"
#include "level/ProgressionManager.h"
#include "level/SavedProgress.h"
#include "platform/content.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "rockets/IsEiffelTower.h"
#include "rockets/PassBitBlockColor.h"
#include "scenery/CamShake.h"
#include "settings/ColorManager.h"
#include "settings/HapticGate.h"
#include "shop/UpGradeManager.h"

namespace rc {

RC_COMPONENT(RocketController)

void RocketController::Describe(ClassBuilder<RocketController>& c) {
  c.Field("speed", &RocketController::speed)
      .Field("ExplosionDrop", &RocketController::ExplosionDrop)
      .Field("targetPosition", &RocketController::targetPosition)
      .Field("ExplodeEffect", &RocketController::ExplodeEffect)
      .Field("reachedTarget", &RocketController::reachedTarget)
      .Field("MyCam", &RocketController::MyCam)
      .Field("ColMan", &RocketController::ColMan)
      .Field("RocketModels", &RocketController::RocketModels)
      .Field("ScatterPop", &RocketController::ScatterPop);
}

void RocketController::Start() {
  // The shop publishes the speed when its scene starts; before any shop has run the value is
  // still 0, and a rocket that stood still would hold the launcher for good.
  if (UpGradeManager::RocketSpeed > 0) speed = UpGradeManager::RocketSpeed;

  GameObject* colours = Find("ColorManager");
  ColMan = colours ? colours->SelfRef() : Ref<GameObject>();
  if (auto* sky = colours ? colours->GetComponent<ColorManager>() : nullptr)
    if (GameObject* camObj = MyCam.Get())
      if (auto* cam = camObj->GetComponent<Camera>()) cam->backgroundColor = sky->RocketCamCol;

  const int skin = Prefs::GetInt(Keys::SelectedRocket);
  for (int i = 0; i < static_cast<int>(RocketModels.size()); ++i)
    if (i == skin)
      if (GameObject* model = RocketModels[i].Get()) model->SetActive(true);

  if (ProgressionManager::ScatterActive) StartRoutine(ReleaseCluster());
}

Routine RocketController::ReleaseCluster() {
  co_await Wait(kScatterDelaySeconds);
  // A detonated rocket is inactive, which ends this routine before it gets here.
  if (const Template* t = ScatterPop.Get()) Instantiate(t, Owner().Position(), t->Root().rotation);
}

void RocketController::Update() {
  if (Time::TimeScale() == 1.0f) HapticPulse();
  GameObject& self = Owner();
  // Tested before moving, so the frame after arriving is the first along the rocket's axis.
  if (self.Position().y <= targetPosition.y) reachedTarget = true;
  const float step = speed * Time::DeltaTime();
  if (!reachedTarget) self.SetPosition(MoveTowards(self.Position(), targetPosition, step));
  else self.Translate(Dir::up * step, Space::Self);
}

void RocketController::OnTriggerEnter(Collider& other) {
  // Other volumes (the aim probe, a sibling rocket, the cluster it has just released, the
  // removal volume under the city) are not things a rocket can hit; bursting on them would
  // blow up rockets in mid-air or at the launcher.
  if (other.IsTrigger() || detonated_) return;
  Detonate(other);
}

void RocketController::Detonate(Collider& other) {
  detonated_ = true;
  GameObject& hit = other.Owner();
  if (hit.CompareTag("ExplodableSection")) {
    if (auto* section = hit.GetComponent<PassBitBlockColor>()) section->ExplodeThisPart();
    else if (auto* landmark = hit.GetComponent<IsEiffelTower>()) landmark->ExplodeThisPart();
  }
  const Vec3 at = Owner().Position();
  if (const Template* t = ExplodeEffect.Get()) Instantiate(t, at, t->Root().rotation);
  if (const Template* t = ExplosionDrop.Get()) Instantiate(t, at, t->Root().rotation);
  ShootController::RocketInPlay = false;
  CamShake::Shake = true;
  Owner().SetActive(false);
}

}  // namespace rc
