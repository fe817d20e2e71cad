/*
 * Aims again each frame, following a moving target; without one, the rotation stays.
 */
#include "scenery/CamLookAT.h"

namespace rc {
RC_COMPONENT(CamLookAT)

void CamLookAT::Update() {
  if (GameObject* t = target.Get()) Owner().LookAt(t->Position(), Dir::up);
}

}  // namespace rc
