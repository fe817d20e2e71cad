/*
 * Shows a short, timed refusal message with a sound. Start registers the component as the sole
 * instance, which lets the static NotEnoughCoins find it without any shop holding a reference.
 * Each refusal rewrites the label and sets the age back to 0, and Update derives the fade, the
 * shake and the final hiding from that age. A second refusal while the note is up therefore
 * restarts it.
 */
#include "shop/RefusalNote.h"

#include <cmath>

#include "locale/FeedbackTexts.h"
#include "platform/audio.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rc {

RC_COMPONENT(RefusalNote)

namespace {
constexpr float kShakeSeconds = 0.3f;
constexpr float kShakeHz = 14;

}  // namespace

void RefusalNote::Describe(ClassBuilder<RefusalNote>& c) {
  c.Field("Note", &RefusalNote::Note)
      .Field("DenySound", &RefusalNote::DenySound)
      .Field("showSeconds", &RefusalNote::showSeconds)
      .Field("shake", &RefusalNote::shake);
}

void RefusalNote::Start() {
  speaker_ = Owner().GetComponent<AudioSource>();
  Audio::Samples(DenySound);  // made now, not in the frame of the tap
  if (Text* t = Note.Get()) {
    home_ = t->Owner().LocalPosition();
    t->Owner().SetActive(false);
  }
  SoleInstance<RefusalNote>() = SelfRef<RefusalNote>();
}

bool RefusalNote::Showing() const {
  Text* t = Note.Get();
  return t && t->Owner().ActiveSelf();
}

void RefusalNote::NotEnoughCoins() {
  RefusalNote* self = SoleInstance<RefusalNote>().Get();
  if (!self || !self->IsActiveAndEnabled()) return;
  if (Text* t = self->Note.Get()) {
    // Written when shown: the language may have been chosen after this scene started.
    t->SetText(FeedbackTexts::Get(FeedbackTexts::Id::NotEnoughCoins));
    t->color.a = 1;
    t->Owner().SetActive(true);
  }
  self->age_ = 0;
  if (self->speaker_ && self->DenySound) self->speaker_->PlayOneShot(self->DenySound);
}

void RefusalNote::Update() {
  // The age starts far above showSeconds, so nothing moves until a refusal resets it.
  if (age_ > showSeconds) return;
  age_ += Time::DeltaTime();
  Text* t = Note.Get();
  if (!t) return;
  const float fade = showSeconds / 3;
  // With showSeconds 1.6 the fade fills the last 0.533 s: at age 1.2 alpha is 0.4 / 0.533 = 0.75.
  t->color.a = fade > 0 ? Clamp01((showSeconds - age_) / fade) : 1.0f;
  const float left = Clamp01(1.0f - age_ / kShakeSeconds);
  const float x = shake * left * std::sin(6.2831853f * kShakeHz * age_);
  t->Owner().SetLocalPosition(home_ + Vec3(x, 0, 0));
  if (age_ > showSeconds) {
    t->Owner().SetLocalPosition(home_);
    t->Owner().SetActive(false);
  }
}

}  // namespace rc
