// Haptic pulses: counted always; played on a rumble device only in the window front end.
#include <SDL.h>

#include "platform/engine.h"
#include "platform/haptics.h"
#include "platform/math.h"

namespace rc {

namespace {

// A pulse of strength s lasts kMinPulseMs + s * kPulseRangeMs, at an amplitude that starts
// high enough to be felt at all: a faint buzz reads as a fault, not as a small blast.
constexpr float kMinPulseMs = 30;
constexpr float kPulseRangeMs = 60;
constexpr float kMinAmplitude = 0.3f;
constexpr double kRescanSeconds = 2.0;

class HapticsService final : public EngineModule {
 public:
  void OnEngineStart(Engine& e) override {
    engine_ = &e;
    // Headless runs never touch devices: tests must not depend on what is plugged in.
    if (e.Config().headless) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) == 0) subsystemUp_ = true;
  }

  void OnEngineStop(Engine&) override {
    CloseDevice();
    if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
    subsystemUp_ = false;
    engine_ = nullptr;
  }

  void Pulse(float strength) {
    ++count_;
    strength = Clamp01(strength);
    last_ = strength;
    if (!subsystemUp_) return;
    if (!HasDevice() && engine_ && engine_->UnscaledNow() >= nextScan_) {
      // A pad may be plugged in mid-run; looking again on every pulse would stall busy frames.
      nextScan_ = engine_->UnscaledNow() + kRescanSeconds;
      OpenDevice();
    }
    const float amplitude = kMinAmplitude + (1.0f - kMinAmplitude) * strength;
    const auto ms = static_cast<Uint32>(kMinPulseMs + kPulseRangeMs * strength);
    if (pad_) {
      const auto level = static_cast<Uint16>(amplitude * 0xFFFF);
      if (SDL_GameControllerRumble(pad_, level, level, ms) != 0) CloseDevice();
    } else if (haptic_) {
      if (SDL_HapticRumblePlay(haptic_, amplitude, ms) != 0) CloseDevice();
    }
  }

  bool HasDevice() const { return pad_ || haptic_; }
  int count_ = 0;
  float last_ = 0;

 private:
  void OpenDevice() {
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i) {
      if (!SDL_IsGameController(i)) continue;
      SDL_GameController* gc = SDL_GameControllerOpen(i);
      if (gc && SDL_GameControllerHasRumble(gc)) pad_ = gc;
      else if (gc) SDL_GameControllerClose(gc);
    }
    if (pad_) return;
    for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
      SDL_Haptic* h = SDL_HapticOpen(i);
      if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) haptic_ = h;
      else if (h) SDL_HapticClose(h);
    }
  }

  void CloseDevice() {
    if (pad_) SDL_GameControllerClose(pad_);
    if (haptic_) SDL_HapticClose(haptic_);
    pad_ = nullptr;
    haptic_ = nullptr;
  }

  Engine* engine_ = nullptr;
  bool subsystemUp_ = false;
  double nextScan_ = 0;
  SDL_GameController* pad_ = nullptr;
  SDL_Haptic* haptic_ = nullptr;
};

RC_ENGINE_MODULE(HapticsService)

HapticsService* Service() { return Engine::HasCurrent() ? Engine::Current().Module<HapticsService>() : nullptr; }

}  // namespace

namespace Haptics {

void Pulse(float strength) {
  if (auto* s = Service()) s->Pulse(strength);
}
float LastStrength() {
  auto* s = Service();
  return s ? s->last_ : 0.0f;
}
int PulseCount() {
  auto* s = Service();
  return s ? s->count_ : 0;
}
bool HasDevice() {
  auto* s = Service();
  return s && s->HasDevice();
}

}  // namespace Haptics

}  // namespace rc
