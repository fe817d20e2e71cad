#include "level/LevelGoal.h"

#include <algorithm>

#include "level/GameManager.h"
#include "level/ProgressionManager.h"
#include "level/SavedProgress.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rc {

RC_COMPONENT(LevelGoal)

void LevelGoal::Describe(ClassBuilder<LevelGoal>& c) {
  c.Field("Card", &LevelGoal::Card)
      .Field("CriminalsText", &LevelGoal::CriminalsText)
      .Field("RocketsText", &LevelGoal::RocketsText)
      .Field("CriminalsGroup", &LevelGoal::CriminalsGroup)
      .Field("BonusGroup", &LevelGoal::BonusGroup)
      .Field("ShowAfterSeconds", &LevelGoal::ShowAfterSeconds)
      .Field("ControlsOffSeconds", &LevelGoal::ControlsOffSeconds)
      .Field("HoldSeconds", &LevelGoal::HoldSeconds)
      .Field("FadeSeconds", &LevelGoal::FadeSeconds)
      .Field("PulseScale", &LevelGoal::PulseScale)
      .Field("PulseSeconds", &LevelGoal::PulseSeconds);
}

void LevelGoal::Start() {
  bonus_ = Prefs::GetInt(Keys::SubProgress) == ProgressionManager::kBonusStage;
  if (GameObject* g = CriminalsGroup.Get()) g->SetActive(!bonus_);
  if (GameObject* g = BonusGroup.Get()) g->SetActive(bonus_);
  if (GameObject* card = Card.Get())
    if (auto* group = card->GetComponent<CanvasGroup>()) group->SetAlpha(0);
}

void LevelGoal::SetCount(const Ref<Text>& label, int count, std::string& shown) {
  Text* t = label.Get();
  if (!t) return;
  std::string s = "\u00d7" + std::to_string(count);
  if (s == shown) return;
  shown = s;
  t->SetText(std::move(s));
}

void LevelGoal::Update() {
  if (done_) return;
  GameObject* card = Card.Get();
  CanvasGroup* group = card ? card->GetComponent<CanvasGroup>() : nullptr;
  if (!card || !group) return;
  const float dt = Time::DeltaTime();
  age_ += dt;
  // Play counts as under way from the frame after the tap that started it, so that tap itself
  // does not pulse the card.
  const bool playing = GameManager::GameStarted && playAge_ > 0;
  if (GameManager::GameStarted) playAge_ += dt;
  // The first touch once the controls are on means the player has it: the card steps aside
  // rather than sit over the aim.
  if (playing && playAge_ >= ControlsOffSeconds && playAge_ < HoldSeconds && Input::PointerDown())
    playAge_ = HoldSeconds;

  // Counted afresh until the card goes: nothing dies before the controls are on.
  SetCount(CriminalsText, GameManager::MenLeftGlobal, criminalsShown_);
  SetCount(RocketsText, GameManager::RocketsLeft, rocketsShown_);

  float alpha = age_ >= ShowAfterSeconds ? 1.0f : 0.0f;
  if (playAge_ > HoldSeconds) {
    alpha = FadeSeconds > 0 ? 1.0f - (playAge_ - HoldSeconds) / FadeSeconds : 0.0f;
    if (alpha <= 0) {
      card->SetActive(false);
      done_ = true;
      return;
    }
  }
  group->SetAlpha(alpha);

  if (playing && playAge_ < ControlsOffSeconds && Input::PointerDown()) pulseAge_ = 0;
  float scale = 1;
  if (pulseAge_ >= 0) {
    pulseAge_ += dt;
    const float t = PulseSeconds > 0 ? pulseAge_ / PulseSeconds : 1.0f;
    if (t < 1) scale = 1 + (PulseScale - 1) * (1 - t);
  }
  card->SetLocalScale(Vec3(scale, scale, 1));
}

}  // namespace rc
