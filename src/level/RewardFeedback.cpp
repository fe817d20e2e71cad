#include "level/RewardFeedback.h"

#include <algorithm>
#include <cmath>

#include "level/CoinCounter.h"
#include "level/GameManager.h"
#include "level/ProgressionManager.h"
#include "level/SavedProgress.h"
#include "locale/FeedbackTexts.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rc {

RC_COMPONENT(RewardFeedback)

namespace {
// A pop grows past its size and settles in this share of its life, then holds, then fades in
// the last share.
constexpr float kPopGrowShare = 0.18f;
constexpr float kPopFadeShare = 0.35f;
constexpr float kPopOvershoot = 1.35f;

// The coins' path bows sideways by this share of its length, so several coins do not stack
// into one line, and they shrink to this size as they reach the small counter icon.
constexpr float kArcShare = 0.25f;
constexpr float kLandScale = 0.6f;
// The coins of one reward leave one after another, this many game seconds apart: a stream, not
// a clump.
constexpr float kCoinStaggerSeconds = 0.06f;

// Kills of one blast arrive within a frame or two: they share one pop over their middle, which
// reads as the blast's total instead of a heap of overlapping "+1"s.
constexpr float kMergeSeconds = 0.1f;

float SmoothStep(float k) { return k * k * (3.0f - 2.0f * k); }

// From nothing past full size and back: the pop "lands" on its size. `g` runs 0 to 1.
float PopScale(float g) {
  if (g >= 1) return 1;
  if (g < 0.5f) return kPopOvershoot * SmoothStep(g / 0.5f);
  return kPopOvershoot + (1.0f - kPopOvershoot) * SmoothStep((g - 0.5f) / 0.5f);
}

std::string Amount(float coins) {
  // Whole coins read as "+1"; an earnings upgrade's fractions as "+1.3".
  const float rounded = std::round(coins * 10.0f) / 10.0f;
  return "+" + (std::fabs(rounded - std::round(rounded)) < 0.05f ? Format::FromFloat(std::round(rounded), "0")
                                                                 : Format::FromFloat(rounded, "0.0"));
}

}  // namespace

void RewardFeedback::Describe(ClassBuilder<RewardFeedback>& c) {
  c.Field("Counter", &RewardFeedback::Counter)
      .Field("CoinTarget", &RewardFeedback::CoinTarget)
      .Field("RewardPop", &RewardFeedback::RewardPop)
      .Field("FlyingCoin", &RewardFeedback::FlyingCoin)
      .Field("PopLayer", &RewardFeedback::PopLayer)
      .Field("CoinLayer", &RewardFeedback::CoinLayer)
      .Field("Callout", &RewardFeedback::Callout)
      .Field("PopSound", &RewardFeedback::PopSound)
      .Field("popSeconds", &RewardFeedback::popSeconds)
      .Field("popLift", &RewardFeedback::popLift)
      .Field("popRise", &RewardFeedback::popRise)
      .Field("flightDelay", &RewardFeedback::flightDelay)
      .Field("flightSeconds", &RewardFeedback::flightSeconds)
      .Field("coinsPerWreck", &RewardFeedback::coinsPerWreck)
      .Field("comboSeconds", &RewardFeedback::comboSeconds)
      .Field("calloutSeconds", &RewardFeedback::calloutSeconds);
}

void RewardFeedback::Start() {
  canvas_ = Owner().GetComponentInParent<Canvas>();
  speaker_ = Owner().GetComponent<AudioSource>();
  shown_ = Engine::Current().Config().drawUi;
  Audio::Samples(PopSound);  // made now, not in the frame of the first kill
  // The stored stage belongs to the main mode; survival never pays for cars.
  bonusStage_ = Prefs::GetInt(Keys::SubProgress) == ProgressionManager::kBonusStage &&
                Scenes::ActiveName() != "SurvivalMode";
  if (Text* c = Callout.Get()) c->Owner().SetActive(false);
  SoleInstance<RewardFeedback>() = SelfRef<RewardFeedback>();
}

void RewardFeedback::Kill(Vec3 at, float coins) {
  RewardFeedback* self = SoleInstance<RewardFeedback>().Get();
  if (!self || !self->IsActiveAndEnabled()) return;
  self->Reward(at, coins, 1, false);
  self->combo_ = self->sinceKill_ <= self->comboSeconds ? self->combo_ + 1 : 1;
  self->sinceKill_ = 0;
  if (self->combo_ >= 2) {
    if (Text* c = self->Callout.Get()) {
      c->SetText(FeedbackTexts::KillsInOneBlast(self->combo_));
      c->Owner().SetActive(true);
      self->calloutAge_ = 0;
    }
  }
}

void RewardFeedback::Wreck(Vec3 at) {
  RewardFeedback* self = SoleInstance<RewardFeedback>().Get();
  if (!self || !self->IsActiveAndEnabled() || !self->bonusStage_) return;
  // What the level result will pay for this car, asked of the rule itself.
  const int pay = GameManager::RewardFor(ProgressionManager::kBonusStage, 0, 1);
  self->Reward(at, static_cast<float>(pay), std::max(1, self->coinsPerWreck), true);
}

void RewardFeedback::Reward(Vec3 at, float coins, int flyers, bool promised) {
  Vec2 spot;
  // A run that draws no UI makes no pops or coins for nobody to see.
  const bool seen = shown_ && ToLocal(at, &spot);
  if (seen) {
    Pop* joined = nullptr;
    if (!promised)
      for (Pop& p : pops_)
        if (p.kills > 0 && p.age < kMergeSeconds && p.obj.Get()) joined = &p;
    if (joined) {
      joined->world = (joined->world * static_cast<float>(joined->kills) + at) / static_cast<float>(joined->kills + 1);
      ++joined->kills;
      joined->coins += coins;
      if (auto* t = joined->obj.Get()->GetComponent<Text>()) t->SetText(Amount(joined->coins));
    } else if (GameObject* pop = Instantiate(RewardPop, PopLayer ? PopLayer.Get() : &Owner())) {
      if (auto* t = pop->GetComponent<Text>()) t->SetText(Amount(coins));
      const Vec2 shown = KeepOnScreen(*pop, spot + Vec2(0, popLift));
      Place(*pop, shown, 0, 1);
      pops_.push_back({pop->SelfRef(), at, shown, 0, coins, promised ? 0 : 1});
      if (speaker_ && PopSound) speaker_->PlayOneShot(PopSound);
    }
  }
  CoinCounter* counter = Counter.Get();
  GameObject* target = CoinTarget.Get();
  const bool canFly = seen && counter && target && target->ActiveInHierarchy();
  if (!canFly) {
    // Nowhere to fly from or to: the counter still has to show the coins.
    if (counter && promised) counter->Promise(coins);
    return;
  }
  if (!promised) counter->Hold(coins);
  const Vec2 to = TargetPoint();
  const float share = coins / static_cast<float>(flyers);
  for (int i = 0; i < flyers; ++i) {
    GameObject* coin = Instantiate(FlyingCoin, CoinLayer ? CoinLayer.Get() : &Owner());
    if (!coin) {
      Arrive({Ref<GameObject>(), at, spot, to, 0, 0, share, promised});
      continue;
    }
    Flight f{coin->SelfRef(), at,      spot, to, 0, flightDelay + kCoinStaggerSeconds * static_cast<float>(i),
             share,           promised};
    Place(*coin, spot, 0, 0);
    flights_.push_back(f);
  }
}

bool RewardFeedback::Layer(Vec2* size, float* scale) const {
  if (!canvas_) return false;
  *scale = canvas_->ScaleFactor(Screen::Width(), Screen::Height());
  if (*scale <= 0) return false;
  // The layer fills its canvas, which fills the screen: its reference pixels are the screen's
  // over the canvas scale, with no walk of the UI tree per pop.
  *size = Vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) / *scale;
  return true;
}

bool RewardFeedback::ToLocal(Vec3 world, Vec2* out) const {
  Camera* cam = Camera::Main();
  Vec2 size;
  float scale = 0;
  if (!cam || !Layer(&size, &scale)) return false;
  const Vec3 p = cam->WorldToScreenPoint(world, size * scale);
  if (p.z <= 0) return false;
  *out = Vec2(p) / scale;
  return true;
}

Vec2 RewardFeedback::KeepOnScreen(const GameObject& pop, Vec2 at) const {
  // A reward at the edge of the view still pops where all of it can be read.
  auto* rt = pop.GetComponent<RectTransform>();
  Vec2 size;
  float scale = 0;
  if (!rt || !Layer(&size, &scale)) return at;
  const Vec2 half = rt->sizeDelta * 0.5f;
  if (size.x < 2 * half.x || size.y < 2 * half.y) return at;
  return glm::clamp(at, half, size - half);
}

Vec2 RewardFeedback::TargetPoint() {
  // Asked once a frame at most: the counter stays put while coins fly, and finding it walks
  // the UI tree.
  const uint64_t frame = Time::FrameCount();
  if (frame == targetFrame_) return target_;
  targetFrame_ = frame;
  UiRect target;
  GameObject* t = CoinTarget.Get();
  Vec2 size;
  float scale = 0;
  if (t && Layer(&size, &scale) && UI::ScreenRect(*t, &target)) target_ = target.Center() / scale;
  return target_;
}

void RewardFeedback::Place(GameObject& o, Vec2 at, float scale, float alpha) const {
  if (auto* rt = o.GetComponent<RectTransform>()) {
    rt->anchorMin = rt->anchorMax = Vec2(0);
    rt->anchoredPosition = at;
  }
  o.SetLocalScale({scale, scale, 1});
  if (auto* t = o.GetComponent<Text>()) t->color.a = alpha;
  if (auto* im = o.GetComponent<Image>()) im->color.a = alpha;
}

void RewardFeedback::Arrive(const Flight& f) {
  if (CoinCounter* counter = Counter.Get()) {
    if (f.promised) counter->Promise(f.coins);
    else counter->Land(f.coins);
  }
  if (GameObject* o = f.obj.Get()) Destroy(o);
}

void RewardFeedback::Update() {
  const float dt = Time::DeltaTime();
  sinceKill_ += dt;
  if (sinceKill_ > comboSeconds) combo_ = 0;
  RunCallout(dt);
  if (pops_.empty() && flights_.empty()) return;

  for (Pop& p : pops_) {
    p.age += dt;
    GameObject* o = p.obj.Get();
    if (!o) continue;
    const float k = popSeconds > 0 ? Clamp01(p.age / popSeconds) : 1.0f;
    const float scale = PopScale(Clamp01(k / kPopGrowShare));
    const float alpha = Clamp01((1.0f - k) / kPopFadeShare);
    Vec2 spot;
    if (ToLocal(p.world, &spot)) p.at = KeepOnScreen(*o, spot + Vec2(0, popLift));
    Place(*o, p.at + Vec2(0, popRise * SmoothStep(k)), scale, alpha);
    if (k >= 1) Destroy(o);
  }
  pops_.erase(std::remove_if(pops_.begin(), pops_.end(),
                             [&](const Pop& p) { return !p.obj.Get() || p.age >= popSeconds; }),
              pops_.end());

  for (Flight& f : flights_) {
    f.age += dt;
    GameObject* o = f.obj.Get();
    if (!o || f.age < f.delay) continue;
    // The path starts where the reward is now: under a shaking camera a fixed start would leave
    // the coins behind in the air.
    Vec2 spot;
    if (ToLocal(f.world, &spot)) f.from = spot;
    const float k = flightSeconds > 0 ? Clamp01((f.age - f.delay) / flightSeconds) : 1.0f;
    const float e = k * k;  // leaves gently, arrives fast: it is pulled into the counter
    const Vec2 along = f.to - f.from;
    const Vec2 side(-along.y, along.x);
    const Vec2 at = f.from + along * e + side * (kArcShare * std::sin(3.14159265f * e));
    Place(*o, at, 1.0f + (kLandScale - 1.0f) * e, 1);
  }
  for (const Flight& f : flights_)
    if (f.age >= f.delay + flightSeconds) Arrive(f);
  flights_.erase(std::remove_if(flights_.begin(), flights_.end(),
                                [&](const Flight& f) { return f.age >= f.delay + flightSeconds; }),
                 flights_.end());
}

void RewardFeedback::RunCallout(float dt) {
  if (calloutAge_ > calloutSeconds) return;
  calloutAge_ += dt;
  Text* c = Callout.Get();
  if (!c) return;
  const float k = calloutSeconds > 0 ? Clamp01(calloutAge_ / calloutSeconds) : 1.0f;
  const float scale = PopScale(Clamp01(k / kPopGrowShare));
  c->Owner().SetLocalScale({scale, scale, 1});
  c->color.a = Clamp01((1.0f - k) / kPopFadeShare);
  if (k >= 1) c->Owner().SetActive(false);
}

}  // namespace rc
