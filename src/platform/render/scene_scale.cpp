/*
 * Sorts each frame gap into a ring of hits and misses: enough misses coarsen the scale at once,
 * while a finer step waits for a clean window plus a fast spell. Every step empties the ring.
 */
#include "platform/render/scene_scale.h"

#include <algorithm>

namespace rc::render {

void SceneScaleController::SceneLoaded() {
  sinceLoadMs_ = 0;
  count_ = next_ = misses_ = 0;
  fastMs_ = 0;
}

void SceneScaleController::Move(size_t step) {
  step_ = step;
  // The frames before were drawn at the old scale: the new one is judged on its own.
  count_ = next_ = misses_ = 0;
  fastMs_ = 0;
  atStepMs_ = 0;
}

bool SceneScaleController::Frame(float gapMs) {
  if (!(gapMs > 0)) return false;
  if (sinceLoadMs_ < kSettleMs) {
    sinceLoadMs_ += gapMs;
    return false;
  }
  atStepMs_ += gapMs;
  if (atStepMs_ >= kHeldMs) tried_ = false;
  // The overwritten slot's miss is dropped first, so misses_ matches the last count_ frames. After
  // a reset count_ is below kWindow, which keeps stale flags from being subtracted.
  if (count_ == kWindow && missed_[next_]) --misses_;
  missed_[next_] = gapMs > kSlowMs;
  if (missed_[next_]) ++misses_;
  next_ = (next_ + 1) % kWindow;
  count_ = std::min(count_ + 1, kWindow);
  if (misses_ >= kSlowMisses) {
    if (step_ + 1 >= kSteps.size()) return false;
    if (tried_) fastWaitMs_ = std::min(fastWaitMs_ * 2, kMaxFastWaitMs);
    tried_ = false;
    Move(step_ + 1);
    return true;
  }
  if (misses_ > 0) {
    fastMs_ = 0;
    return false;
  }
  if (count_ < kWindow) return false;
  fastMs_ += gapMs;
  if (step_ == 0 || fastMs_ < fastWaitMs_) return false;
  tried_ = true;
  Move(step_ - 1);
  return true;
}

}  // namespace rc::render
