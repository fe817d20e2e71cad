#pragma once
// Sound: the master volume and the audio sources of objects.
//
// Clips are synthesised by our own code from the recipe of a sound in content/sounds/*.json
// (see synth::RecipeNames): mono float samples at 44100 Hz. A sound may cap its own voices and
// duck the rest of the mix while it plays, so a big blast is not a wall of noise.
// Voices are mixed on the main thread at the end of each frame and queued to the audio device
// when one opens (window mode). Without a device (headless, or none available) everything is
// mixed and counted the same way and the samples go nowhere, so tests can tell what played.
#include <cstdint>
#include <vector>

#include "platform/assets.h"
#include "platform/registry.h"

namespace rc::Audio {

/// 0 silences everything, 1 is full volume.
void SetMasterVolume(float volume);
float MasterVolume();

inline constexpr int kSampleRate = 44100;

/// Sounds started since the engine started (every Play and PlayOneShot, audible or not).
uint64_t PlayCount();
/// Voices sounding now (never more than the mixer's limit).
int ActiveVoices();
/// Voices of `sound` sounding now.
int VoicesOf(const SoundRef& sound);
/// Largest absolute sample of the most recent frame's mix (0 when nothing was heard). A run
/// without a device mixes nothing, and this stays 0, unless MixWithoutDevice is on.
float LastMixPeak();
/// Mixes every frame even without a device, for a headless run that checks what would be
/// heard. Off by default: nobody hears a headless run, so its voices only move on and end.
void MixWithoutDevice(bool on);
/// Samples mixed since the engine started (at 44100 per second of real time).
uint64_t SamplesMixed();
/// An audio device is open and receiving the mix.
bool DeviceOpen();
/// The synthesised samples of a sound (44100 Hz, mono), made on first use; empty for none.
const std::vector<float>& Samples(const SoundRef& sound);

}  // namespace rc::Audio

namespace rc {

class AudioModule;

/// Plays a sound on its object. Starting a source that is already playing starts it afresh; a
/// source that is not active and enabled does not start.
class AudioSource : public Component {
  RC_COMPONENT_CLASS(AudioSource)
 public:
  SoundRef clip;
  /// 0 to 1, multiplied with the sound's own volume and the master volume.
  float volume = 1;
  /// Playback rate: 2 is an octave up and half as long.
  float pitch = 1;
  bool loop = false;
  /// Starts playing whenever the source becomes active and enabled.
  bool playOnAwake = false;

  void Play();
  void Stop();
  bool IsPlaying() const;
  /// Plays `sound` once over whatever this source is playing (nothing when null),
  /// `pitchScale` times the source's pitch.
  void PlayOneShot(const SoundRef& sound, float volumeScale = 1, float pitchScale = 1);
  /// Times this source was started (Play and PlayOneShot).
  int PlayCount() const { return plays_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnRemove() override;

  static void Describe(ClassBuilder<AudioSource>& c);

 private:
  void StartOwn();
  AudioModule* Mixer();
  int plays_ = 0;
  // The mixer of the engine this source lives in, kept so that a source still reaches it when
  // another engine has become current.
  AudioModule* mixer_ = nullptr;
};

}  // namespace rc
