#include "rockets/ImpactSounds.h"

#include "platform/audio.h"
#include "settings/HapticGate.h"

namespace rc {

RC_COMPONENT(ImpactSounds)

namespace {
// The smallest blast (a cluster bomblet) still booms, just quietly.
constexpr float kQuietest = 0.35f;

}  // namespace

void ImpactSounds::Describe(ClassBuilder<ImpactSounds>& c) {
  c.Field("Boom", &ImpactSounds::Boom)
      .Field("Crumble", &ImpactSounds::Crumble)
      .Field("Glass", &ImpactSounds::Glass)
      .Field("Crunch", &ImpactSounds::Crunch)
      .Field("fullRadius", &ImpactSounds::fullRadius);
}

void ImpactSounds::Start() {
  speaker_ = Owner().GetComponent<AudioSource>();
  if (!speaker_) speaker_ = Owner().AddComponent<AudioSource>();
  // Made now: synthesising a clip in the frame of the first blast would stall that frame.
  for (const SoundRef* s : {&Boom, &Crumble, &Glass, &Crunch}) Audio::Samples(*s);
  SoleInstance<ImpactSounds>() = SelfRef<ImpactSounds>();
}

float ImpactSounds::BlastStrength(float radius, float fullRadius) {
  return fullRadius > 0 ? Clamp01(radius / fullRadius) : 1.0f;
}

void ImpactSounds::Play(const SoundRef& sound, float volume, float pitch) {
  if (speaker_ && sound) speaker_->PlayOneShot(sound, volume, pitch);
}

void ImpactSounds::Blast(float radius) {
  ImpactSounds* self = SoleInstance<ImpactSounds>().Get();
  const float strength = BlastStrength(radius, self ? self->fullRadius : 20.0f);
  HapticPulse(strength);
  if (!self) return;
  // Deeper as well as louder: a bigger blast should feel heavier, not only noisier.
  self->Play(self->Boom, kQuietest + (1.0f - kQuietest) * strength, 1.15f - 0.25f * strength);
}

void ImpactSounds::SectionBroke(bool withWindows) {
  ImpactSounds* self = SoleInstance<ImpactSounds>().Get();
  if (!self) return;
  self->Play(self->Crumble, 1, 1);
  if (withWindows) self->Play(self->Glass, 1, 1);
}

void ImpactSounds::CarWrecked() {
  if (ImpactSounds* self = SoleInstance<ImpactSounds>().Get()) self->Play(self->Crunch, 1, 1);
}

}  // namespace rc
