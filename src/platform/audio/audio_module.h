#pragma once
// Mixes the playing voices on the main thread and, in window mode, queues the mix to an SDL
// audio device. No device is never an error: the mix is made and counted all the same.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/assets.h"
#include "platform/engine.h"

namespace rc {

class AudioSource;

class AudioModule : public EngineModule {
 public:
  ~AudioModule() override;
  void OnEngineStart(Engine& engine) override;
  void OnFrameEnd(Engine& engine) override;
  void OnSceneLoaded(Engine& engine) override;
  void OnEngineStop(Engine& engine) override;

  /// Voices mixed at once; beyond it the oldest one-shot gives way to the newest sound.
  static constexpr int kMaxVoices = 12;

  /// Starts a voice for `source` (the source's own voice replaces any earlier one unless
  /// `oneShot`), played `pitchScale` times faster than the source's pitch. Counts the play
  /// even when nothing can be heard.
  void Start(AudioSource& source, const SoundRef& sound, float volumeScale, bool oneShot, float pitchScale = 1);
  /// Stops the source's own voice (and with `all` its one-shots too).
  void Stop(const AudioSource& source, bool all);
  bool IsPlaying(const AudioSource& source) const;

  /// Mixes `samples` samples of every voice into `out` (resized), advancing the voices.
  void Mix(std::vector<float>& out, size_t samples);
  /// Advances the voices by `samples` samples as Mix does, without mixing them.
  void Advance(size_t samples);

  uint64_t plays = 0;
  uint64_t samplesMixed = 0;
  float lastPeak = 0;
  bool mixWithoutDevice = false;  // see Audio::MixWithoutDevice
  int ActiveVoices() const { return static_cast<int>(voices_.size()); }
  /// Voices of `sound` sounding now.
  int VoicesOf(const Sound* sound) const;
  /// 1 when nothing ducks the mix, down to 1 - duck while a ducking sound plays.
  float DuckGain() const { return 1.0f - duckLevel_; }
  bool DeviceOpen() const { return device_ != 0; }
  /// Opens the default output device; false (and silent, counted play) when there is none.
  bool OpenDevice();
  /// SDL's id of the open device, 0 for none.
  uint32_t Device() const { return device_; }

 private:
  struct Voice {
    const std::vector<float>* data = nullptr;
    Ref<Component> owner;  // the voice falls silent when its source goes
    const AudioSource* source = nullptr;
    const Sound* sound = nullptr;
    double pos = 0;
    float gain = 1;  // the sound's volume times the one-shot's scale
    float rate = 1;  // times the source's pitch
    bool oneShot = false;
  };

  void MakeRoomFor(const Sound& sound);
  /// Synthesises the next clip that nothing has asked for yet, if any.
  void MakeOneAhead(Engine& engine);

  std::vector<Voice> voices_;
  std::vector<float> mix_;
  double owed_ = 0;
  float duckLevel_ = 0;
  uint32_t varySeed_ = 0x2545F491u;
  void StepVoices(float* out, size_t samples);  // mixes them into `out`, or only advances them

  uint32_t device_ = 0;
  bool ownsSubsystem_ = false;
  std::vector<SoundRef> ahead_;  // clips still to make ahead, the next one last
  bool aheadListed_ = false;
};

}  // namespace rc
