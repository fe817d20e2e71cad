#pragma once
// How finely the browser draws its 3D scene, chosen from the frame rate the page really gets.
// Where WebGL is drawn on the CPU the scene's pixels are most of a frame, so a slow page draws
// the scene at a fraction of the canvas and stretches it; the UI stays at full size. A page
// that keeps up stays at full resolution.
#include <array>
#include <cstddef>

namespace rc::render {

class SceneScaleController {
 public:
  /// The scales tried, finest first; the last is the floor.
  static constexpr std::array<float, 5> kSteps{1.0f, 0.85f, 0.7f, 0.6f, 0.5f};
  /// The recent frames judged, a second's worth: how many of them missed their beat decides. A
  /// page whose frames mostly keep up but where every few frames one takes two beats shows a
  /// smooth median and still stutters, so every missed frame counts.
  static constexpr size_t kWindow = 60;
  /// A frame longer than this missed the display's beat (16.7 ms at 60 Hz).
  static constexpr float kSlowMs = 20.0f;
  /// Missed frames within the window that make the scale coarser, as soon as they are seen;
  /// with none in a whole window it may grow finer. One miss alone (a blast's first frame, the
  /// browser collecting garbage) holds. Two a second is a stutter a player sees, and a page
  /// that settled there ran at 57 frames a second where the next scale down kept all 60.
  static constexpr size_t kSlowMisses = 2;
  /// How long the page must run fast before the next finer scale is tried; each time a finer
  /// scale tried that way turns out slow again, the wait before trying it next doubles, up to
  /// kMaxFastWaitMs, so that a page on the edge does not swap between two scales.
  static constexpr float kFastWaitMs = 4000.0f;
  static constexpr float kMaxFastWaitMs = 32000.0f;
  /// A load's own long frames and the new scene's first frames say nothing of its pace.
  static constexpr float kSettleMs = 1000.0f;
  /// A finer scale that has kept up this long has held: a later slow spell is the scene's.
  static constexpr float kHeldMs = 10000.0f;

  /// The gap in milliseconds since the previous frame shown; returns true when the scale moved.
  bool Frame(float gapMs);
  /// A scene was loaded: nothing changes until it has run for kSettleMs.
  void SceneLoaded();
  float Scale() const { return kSteps[step_]; }

 private:
  void Move(size_t step);

  size_t step_ = 0;
  // Which of the window's frames missed, oldest overwritten first.
  std::array<bool, kWindow> missed_{};
  size_t count_ = 0, next_ = 0, misses_ = 0;
  float sinceLoadMs_ = 0;
  float fastMs_ = 0;
  // Whether the current scale was reached by going finer, so that a slow spell there counts
  // as a failed try, and the wait before the next try.
  bool tried_ = false;
  float fastWaitMs_ = kFastWaitMs;
  float atStepMs_ = 0;
};

}  // namespace rc::render
