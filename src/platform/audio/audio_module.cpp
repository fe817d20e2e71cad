#include "platform/audio/audio_module.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "platform/audio.h"
#include "platform/audio/synth.h"
#include "platform/content.h"
#include "platform/log.h"

namespace rc {

namespace {

float g_masterVolume = 1;

// Clips by recipe, length and pitch, for the whole run: the same recipe sounds the same in
// every engine, and a clip's samples never move while a voice reads them.
std::map<std::string, std::vector<float>>& ClipCache() {
  // A std::map leaves its entries in place as others are added, which the raw data pointers held
  // by voices rely on.
  static std::map<std::string, std::vector<float>> cache;
  return cache;
}

AudioModule* Current() { return Engine::HasCurrent() ? Engine::Current().Module<AudioModule>() : nullptr; }

// ~0.1 s queued ahead of the device: enough to ride out a slow frame, short enough that a
// button's click still feels attached to the press.
constexpr uint32_t kQueueTarget = Audio::kSampleRate / 10;

// Ducking comes in at once, so a blast is heard over the rest from its first sample, and lets
// go over about a third of a second, so the rest does not jump back in.
constexpr float kDuckReleasePerSecond = 3.0f;

// Above this the mix is bent rather than cut, so a pile of voices thickens instead of crackling.
constexpr float kSoftClipKnee = 0.8f;

float SoftClip(float s) {
  const float a = std::fabs(s);
  if (a <= kSoftClipKnee) return s;
  const float room = 1.0f - kSoftClipKnee;
  return std::copysign(kSoftClipKnee + room * std::tanh((a - kSoftClipKnee) / room), s);
}

}  // namespace

AudioModule::~AudioModule() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioModule::OnEngineStart(Engine& engine) {
  // A new engine is a fresh launch: nothing has muted it yet.
  g_masterVolume = 1;
  if (!engine.Config().headless) OpenDevice();
}

// Clearing the handle and the flag leaves the destructor nothing to close twice and lets a later
// start open the device again.
void AudioModule::OnEngineStop(Engine&) {
  voices_.clear();
  if (device_) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (ownsSubsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
  }
}

// Can be called again: an open device is kept, and after a failed open the subsystem stays
// initialised, so a retry goes straight to the device.
bool AudioModule::OpenDevice() {
  if (device_) return true;
  if (!ownsSubsystem_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      DebugLog(std::string("audio: no audio subsystem (") + SDL_GetError() + "); playing silently");
      return false;
    }
    ownsSubsystem_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = Audio::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = nullptr;  // queued from the main thread: no audio thread touches game state
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware wants.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    DebugLog(std::string("audio: no audio device (") + SDL_GetError() + "); playing silently");
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioModule::Start(AudioSource& source, const SoundRef& sound, float volumeScale, bool oneShot, float pitchScale) {
  ++plays;
  if (!oneShot) Stop(source, false);
  if (!sound) return;
  const std::vector<float>& data = Audio::Samples(sound);
  if (data.empty()) return;
  MakeRoomFor(*sound);
  Voice v;
  v.data = &data;
  v.owner = Ref<Component>(source.shared_from_this());
  v.source = &source;
  v.sound = sound.get();
  v.gain = sound->volume * volumeScale;
  v.rate = std::max(0.01f, pitchScale);
  if (sound->vary > 0) {
    // Our own sequence, not the game's random source: what is heard must never move the game.
    varySeed_ = varySeed_ * 1664525u + 1013904223u;
    const float u = static_cast<float>(varySeed_ >> 8) / 8388608.0f - 1.0f;  // -1 to 1
    v.rate *= 1.0f + sound->vary * u;
  }
  v.oneShot = oneShot;
  voices_.push_back(v);
}

void AudioModule::MakeRoomFor(const Sound& sound) {
  // Voices are kept in the order they started, so the first match is the oldest. A big blast
  // starts a crumble per section in one frame: only the newest few are worth hearing.
  if (sound.voices > 0 && VoicesOf(&sound) >= sound.voices) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.sound == &sound; });
    if (it != voices_.end()) voices_.erase(it);
  }
  if (static_cast<int>(voices_.size()) < kMaxVoices) return;
  auto it = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.oneShot; });
  voices_.erase(it != voices_.end() ? it : voices_.begin());
}

int AudioModule::VoicesOf(const Sound* sound) const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [&](const Voice& v) { return v.sound == sound && v.data != nullptr; }));
}

void AudioModule::Stop(const AudioSource& source, bool all) {
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [&](const Voice& v) { return v.source == &source && (all || !v.oneShot); }),
                voices_.end());
}

bool AudioModule::IsPlaying(const AudioSource& source) const {
  for (auto& v : voices_)
    if (v.source == &source && !v.oneShot) return true;
  return false;
}

void AudioModule::Mix(std::vector<float>& out, size_t samples) {
  out.assign(samples, 0.0f);
  StepVoices(out.data(), samples);
  float peak = 0;
  for (float& s : out) {
    s = SoftClip(s);
    peak = std::max(peak, std::fabs(s));
  }
  lastPeak = peak;
}

void AudioModule::Advance(size_t samples) {
  StepVoices(nullptr, samples);
  lastPeak = 0;
}

void AudioModule::StepVoices(float* out, size_t samples) {
  const float master = g_masterVolume;
  float duckTarget = 0;
  for (const auto& v : voices_)
    if (v.sound && v.owner) duckTarget = std::max(duckTarget, v.sound->duck);
  const float seconds = static_cast<float>(samples) / Audio::kSampleRate;
  const float duckFrom = duckLevel_;
  duckLevel_ = duckTarget >= duckLevel_ ? duckTarget
                                        : std::max(duckTarget, duckLevel_ - kDuckReleasePerSecond * seconds);
  for (auto& v : voices_) {
    if (!v.owner) {
      v.data = nullptr;
      continue;
    }
    const float rate = std::max(0.01f, v.source->pitch) * v.rate;
    // The sound that ducks, and any as loud, keep their level; the rest make room for it.
    const bool ducked = !v.sound || v.sound->duck < std::max(duckTarget, duckFrom);
    const float duck = ducked ? 1.0f - std::max(duckFrom, duckLevel_) : 1.0f;
    const float gain = v.gain * Clamp01(v.source->volume) * master * duck;
    const bool loop = !v.oneShot && v.source->loop;
    const auto& d = *v.data;
    const double n = static_cast<double>(d.size());
    if (!out) {
      // Unheard: the voice moves on as the mix would have moved it, sample by sample.
      v.pos += static_cast<double>(rate) * static_cast<double>(samples);
      if (loop && v.pos >= n) v.pos = std::fmod(v.pos, n);
    }
    for (size_t i = 0; out && i < samples; ++i) {
      if (v.pos >= n) {
        if (!loop) break;
        v.pos = std::fmod(v.pos, n);
      }
      size_t k = static_cast<size_t>(v.pos);
      float frac = static_cast<float>(v.pos - static_cast<double>(k));
      float s0 = d[k];
      float s1 = k + 1 < d.size() ? d[k + 1] : (loop ? d[0] : 0.0f);
      out[i] += gain * (s0 + (s1 - s0) * frac);
      v.pos += rate;
    }
    if (!loop && v.pos >= n) v.data = nullptr;
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.data == nullptr; }),
                voices_.end());
  samplesMixed += samples;
}

void AudioModule::OnSceneLoaded(Engine& engine) {
  // Once every clip of the content has been made ahead, a load has none left to make.
  if (aheadListed_ && ahead_.empty()) return;
  // Every clip a source of the scene may play is made now: synthesising the win panel's
  // fanfare in the frame the panel opens would stall that very frame.
  engine.VisitObjects([](GameObject& o) {
    for (const auto& c : o.Components())
      if (auto* source = ComponentAs<AudioSource>(c.get())) Audio::Samples(source->clip);
    return true;
  });
}

void AudioModule::MakeOneAhead(Engine& engine) {
  // A clip is made the first time it is asked for, and a long one (the win fanfare) costs a
  // phone several milliseconds. Making one a frame from the first frame on, while the title
  // runs, leaves none for the first level's load or its first blast.
  if (!aheadListed_) {
    aheadListed_ = true;
    ahead_ = engine.Content().Sounds();
    std::reverse(ahead_.begin(), ahead_.end());
  }
  if (ahead_.empty()) return;
  Audio::Samples(ahead_.back());
  ahead_.pop_back();
}

void AudioModule::OnFrameEnd(Engine& engine) {
  MakeOneAhead(engine);
  size_t n = 0;
  if (device_) {
    uint32_t queued = SDL_GetQueuedAudioSize(device_) / sizeof(float);
    n = queued < kQueueTarget ? kQueueTarget - queued : 0;
  } else {
    // Real time, not game time: sounds keep playing (silently, at volume 0) under a paused game.
    owed_ += static_cast<double>(engine.UnscaledDeltaTime()) * Audio::kSampleRate;
    n = static_cast<size_t>(owed_);
    owed_ -= static_cast<double>(n);
    n = std::min<size_t>(n, Audio::kSampleRate);  // a stalled frame does not build a backlog
  }
  if (n == 0) {
    lastPeak = 0;
    return;
  }
  if (!device_ && !mixWithoutDevice) {
    // Nobody hears a run without a device: its voices only move on, and end when they would.
    Advance(n);
    return;
  }
  Mix(mix_, n);
  if (device_) SDL_QueueAudio(device_, mix_.data(), static_cast<uint32_t>(n * sizeof(float)));
}

RC_ENGINE_MODULE(AudioModule)

namespace Audio {

void SetMasterVolume(float volume) { g_masterVolume = Clamp01(volume); }
float MasterVolume() { return g_masterVolume; }

uint64_t PlayCount() {
  AudioModule* m = Current();
  return m ? m->plays : 0;
}

int ActiveVoices() {
  AudioModule* m = Current();
  return m ? m->ActiveVoices() : 0;
}

int VoicesOf(const SoundRef& sound) {
  AudioModule* m = Current();
  return m && sound ? m->VoicesOf(sound.get()) : 0;
}

float LastMixPeak() {
  AudioModule* m = Current();
  return m ? m->lastPeak : 0.0f;
}

void MixWithoutDevice(bool on) {
  if (AudioModule* m = Current()) m->mixWithoutDevice = on;
}

uint64_t SamplesMixed() {
  AudioModule* m = Current();
  return m ? m->samplesMixed : 0;
}

bool DeviceOpen() {
  AudioModule* m = Current();
  return m && m->DeviceOpen();
}

const std::vector<float>& Samples(const SoundRef& sound) {
  static const std::vector<float> none;
  if (!sound) return none;
  std::string key = sound->recipe + "|" + std::to_string(sound->seconds) + "|" + std::to_string(sound->pitch);
  auto& cache = ClipCache();
  auto it = cache.find(key);
  if (it == cache.end()) {
    if (!synth::KnownRecipe(sound->recipe) && Engine::HasCurrent())
      Engine::Current().ReportError("sound \"" + sound->name + "\": unknown recipe \"" + sound->recipe +
                                    "\" (expected one of: " + synth::RecipeNames() + ")");
    it = cache.emplace(key, synth::Synthesise(sound->recipe, sound->seconds, sound->pitch)).first;
  }
  return it->second;
}

}  // namespace Audio

}  // namespace rc
