/*
 * Gives the hostage's Animator a random wave speed at the start, and on a reset a new one with the
 * crouch cleared.
 */
#include "survival/Hostage.h"

#include "platform/anim.h"
#include "platform/random.h"

namespace rc {

RC_COMPONENT(Hostage)

void Hostage::Describe(ClassBuilder<Hostage>& c) {
  c.Field("anim", &Hostage::anim).Field("DoOthers", &Hostage::DoOthers).Field("Other2", &Hostage::Other2);
  c.Method("ResetMe", &Hostage::ResetMe);
}

void Hostage::Start() {
  if (Animator* a = anim.Get()) a->SetFloat("WaveSpeed", Random::Range(kSlowestWave, kFastestWave));
}

void Hostage::ResetMe() {
  if (Animator* a = anim.Get()) {
    a->SetFloat("WaveSpeed", Random::Range(kSlowestWave, kFastestWave));
    a->SetBool("Crouch", false);
  }
  if (!DoOthers) return;
  // Each call may pass the reset on again, so hostages that list each other must not both have
  // DoOthers set.
  for (size_t i = 0; i < 2 && i < Other2.size(); ++i)
    if (GameObject* other = Other2[i].Get())
      if (auto* h = other->GetComponent<Hostage>()) h->ResetMe();
}

}  // namespace rc
