/*
 * Finds the camera once by tag, then turns towards it each frame; without one, the rotation stays.
 */
#include "scenery/FaceCamera.h"

#include "platform/scene.h"

namespace rc {
RC_COMPONENT(FaceCamera)

void FaceCamera::Start() {
  if (GameObject* cam = FindWithTag("MainCamera")) TheCam = cam->SelfRef();
}

void FaceCamera::Update() {
  if (GameObject* cam = TheCam.Get()) Owner().LookAt(cam->Position(), Dir::up);
}

}  // namespace rc
