#include "scenery/CamANim.h"

#include <string>

#include "level/GameManager.h"
#include "platform/anim.h"

namespace rc {
RC_COMPONENT(CamANim)

namespace {

// The gameplay components are named rather than included: each belongs to its own subsystem,
// and a camera that lacks one (a test camera, a scene without shooting) simply has less to
// switch on.
void EnableByClassName(GameObject& camera, std::string_view className) {
  for (const auto& c : camera.Components())
    if (c->ClassName() == className) c->SetEnabled(true);
}

}  // namespace

void CamANim::Update() {
  // The title screen holds the camera still; the move starts with play, so that the tap that
  // starts the level is long over before aiming and shooting listen to the pointer.
  if (openingPlayed_ || !GameManager::GameStarted) return;
  openingPlayed_ = true;
  if (auto* anim = GetComponent<Animator>()) {
    anim->SetEnabled(true);
    anim->Play(std::string(kOpeningState), 0, 0);
  }
}

void CamANim::UnlockTheControls() {
  if (GameObject* cam = TheCamera.Get()) {
    for (std::string_view name : {"CamLookAT", "MoveCam", "ShootController", "CamShake"}) EnableByClassName(*cam, name);
  }
  if (auto* anim = GetComponent<Animator>()) anim->SetEnabled(false);
}

}  // namespace rc
