/*
 * Turns a component's play and stop requests into calls on the engine's AudioModule, which Mixer()
 * looks up on first use and keeps. Play and PlayOneShot need an active, enabled source, while
 * OnEnable goes straight to StartOwn; disabling or removing the source stops its one-shots too.
 */
#include "platform/audio.h"
#include "platform/audio/audio_module.h"

namespace rc {

AudioModule* AudioSource::Mixer() {
  if (!mixer_ && Engine::HasCurrent()) mixer_ = Engine::Current().Module<AudioModule>();
  return mixer_;
}

void AudioSource::Play() {
  // A switched-off source stays quiet; it would only be cut off when it next switches off.
  if (!IsActiveAndEnabled()) return;
  StartOwn();
}

void AudioSource::StartOwn() {
  // Counted before the mixer is looked up, so plays_ grows even when there is no engine.
  ++plays_;
  if (AudioModule* m = Mixer()) m->Start(*this, clip, 1, false);
}

void AudioSource::PlayOneShot(const SoundRef& sound, float volumeScale, float pitchScale) {
  if (!IsActiveAndEnabled()) return;
  ++plays_;
  if (AudioModule* m = Mixer()) m->Start(*this, sound, volumeScale, true, pitchScale);
}

void AudioSource::Stop() {
  if (AudioModule* m = Mixer()) m->Stop(*this, false);
}

// Reads mixer_ itself, not Mixer(): a source that never looked the mixer up has started nothing.
bool AudioSource::IsPlaying() const { return mixer_ && mixer_->IsPlaying(*this); }

void AudioSource::OnEnable() {
  if (playOnAwake) StartOwn();
}

void AudioSource::OnDisable() {
  if (AudioModule* m = Mixer()) m->Stop(*this, true);
}

void AudioSource::OnRemove() {
  if (AudioModule* m = Mixer()) m->Stop(*this, true);
}

void AudioSource::Describe(ClassBuilder<AudioSource>& c) {
  c.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake);
  c.Method("Play", &AudioSource::Play).Method("Stop", &AudioSource::Stop);
}

RC_COMPONENT(AudioSource)

}  // namespace rc
