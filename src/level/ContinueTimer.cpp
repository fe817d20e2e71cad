/*
 * Takes the continue chance away when the countdown animation ends: LosePanel is switched on, then
 * ThisPanel off, and a missing reference skips only its own step.
 */
#include "level/ContinueTimer.h"

namespace rc {

RC_COMPONENT(ContinueTimer)

void ContinueTimer::Describe(ClassBuilder<ContinueTimer>& c) {
  c.Field("ThisPanel", &ContinueTimer::ThisPanel).Field("LosePanel", &ContinueTimer::LosePanel);
  c.Method("ContinueTimerOver", &ContinueTimer::ContinueTimerOver);
}

void ContinueTimer::ContinueTimerOver() {
  if (GameObject* lose = LosePanel.Get()) lose->SetActive(true);
  if (GameObject* panel = ThisPanel.Get()) panel->SetActive(false);
}

}  // namespace rc
