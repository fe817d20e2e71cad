#include "level/CoinCounter.h"

#include <algorithm>
#include <cmath>

#include "level/SavedProgress.h"
#include "platform/audio.h"
#include "platform/text.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rc {

RC_COMPONENT(CoinCounter)

void CoinCounter::Describe(ClassBuilder<CoinCounter>& c) {
  c.Field("rollSeconds", &CoinCounter::rollSeconds)
      .Field("minRollSpeed", &CoinCounter::minRollSpeed)
      .Field("Tick", &CoinCounter::Tick)
      .Field("tickGapSeconds", &CoinCounter::tickGapSeconds)
      .Field("pitchStep", &CoinCounter::pitchStep)
      .Field("maxPitch", &CoinCounter::maxPitch)
      .Field("runGapSeconds", &CoinCounter::runGapSeconds)
      .Field("bumpScale", &CoinCounter::bumpScale)
      .Field("bumpSeconds", &CoinCounter::bumpSeconds);
}

float CoinCounter::Target() const { return Prefs::GetFloat(Keys::Coins) + promised_ - held_; }

void CoinCounter::Start() {
  label_ = Owner().GetComponent<Text>();
  speaker_ = Owner().GetComponent<AudioSource>();
  Audio::Samples(Tick);  // made now, not in the frame of the first roll
  // A level opens on its balance: nothing rolls in that was earned before.
  shown_ = Target();
  lastWhole_ = std::lround(shown_);
  Write();
}

void CoinCounter::Hold(float coins) { held_ += coins; }

void CoinCounter::Land(float coins) {
  held_ = std::max(0.0f, held_ - coins);
  bumpAge_ = 0;
}

void CoinCounter::Promise(float coins) {
  promised_ += coins;
  bumpAge_ = 0;
}

void CoinCounter::Update() {
  const float dt = Time::DeltaTime();
  const double target = Target();
  if (shown_ > target) {
    shown_ = target;  // spent: the player should see at once what a purchase cost
  } else if (shown_ < target) {
    // A steady roll that lands in rollSeconds; more coins on the way make it quicker, not longer.
    if (target != rollTo_) {
      rollTo_ = target;
      rollSpeed_ = std::max<double>(minRollSpeed, (target - shown_) / std::max(0.05f, rollSeconds));
    }
    shown_ = std::min(target, shown_ + rollSpeed_ * dt);
  }

  sinceTick_ += dt;
  const long whole = std::lround(shown_);
  if (whole < lastWhole_) {
    lastWhole_ = whole;
  } else if (whole > lastWhole_ && sinceTick_ >= tickGapSeconds) {
    // Whatever came in between two ticks is heard in the next one.
    run_ = sinceTick_ > runGapSeconds ? 0 : run_ + 1;
    sinceTick_ = 0;
    lastWhole_ = whole;
    ++ticks_;
    if (speaker_ && Tick) speaker_->PlayOneShot(Tick, 1, std::min(maxPitch, 1.0f + pitchStep * run_));
  }

  if (bumpAge_ <= bumpSeconds) {
    bumpAge_ += dt;
    const float k = bumpSeconds > 0 ? Clamp01(bumpAge_ / bumpSeconds) : 1.0f;
    // Up fast, down slow: a swell that reads as "something arrived".
    const float swell = k < 0.3f ? k / 0.3f : 1.0f - (k - 0.3f) / 0.7f;
    const float s = 1.0f + (bumpScale - 1.0f) * swell;
    Owner().SetLocalScale({s, s, 1});
  }
  Write();
}

void CoinCounter::Write() {
  if (label_) label_->SetText(text_.Of("", static_cast<float>(shown_), "0"));
}

}  // namespace rc
