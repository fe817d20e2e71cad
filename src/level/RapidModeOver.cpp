/*
 * Ends rapid fire from an animation event by clearing the shared mode flag and raising the cancel
 * flag of ShootController.
 */
#include "level/RapidModeOver.h"

#include "aim/ShootController.h"
#include "level/ProgressionManager.h"

namespace rc {

RC_COMPONENT(RapidModeOver)

void RapidModeOver::Describe(ClassBuilder<RapidModeOver>& c) {
  c.Method("RapidModeFinished", &RapidModeOver::RapidModeFinished);
}

void RapidModeOver::RapidModeFinished() {
  ProgressionManager::RapidFireMode = false;
  ShootController::CancelRapidFire = true;
}

}  // namespace rc
