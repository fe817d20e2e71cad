/*
 * Sells the speed, power and earnings upgrades, for coins or for a rewarded video. The preference
 * store holds the real values; Publish copies the effect values into statics each frame for the
 * rest of the game. Update refreshes labels and buttons and sets the flags that Buy tests on a
 * tap. A paid step changes the keys at once, while a free step only requests a video, and a later
 * Update hands out the reward once it has been earned. Both routes end in ApplyEffect and
 * Feedback, so they give the same upgrade.
 */
#include "shop/UpGradeManager.h"

#include "ads/AdsManager.h"
#include "level/GameManager.h"
#include "level/SavedProgress.h"
#include "locale/Localise.h"
#include "platform/analytics.h"
#include "platform/anim.h"
#include "platform/audio.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "settings/HapticGate.h"
#include "shop/RefusalNote.h"

namespace rc {

RC_COMPONENT(UpGradeManager)

// The three upgrades differ only in their keys, prices, labels and effect, so one description
// each keeps the buying, the labels and the free step identical for all of them.
struct UpGradeManager::Kind {
  enum class Effect { Speed, Power, Earnings };
  Effect effect;
  std::string_view priceKey;
  float priceRise;
  std::string_view counterKey;
  std::string_view tag;
  std::string_view event;
  // Pointers to members let one shared table name the fields of whichever instance is running;
  // they are read as this->*k.button.
  Ref<Button> UpGradeManager::*button;
  bool UpGradeManager::*flag;
  Ref<Text> UpGradeManager::*priceLabel;
  Ref<GameObject> UpGradeManager::*videoIcon;
};

// The order matters: the Buy methods pick their row by position, and priceText_ is indexed the
// same way. Each price starts at 80 and grows by the row's fixed rise, so speed costs 80, 160, 240
// and earnings 80, 185, 290.
const UpGradeManager::Kind UpGradeManager::kKinds[3] = {
    {Kind::Effect::Speed, Keys::SpeedPrice, 80, Keys::SpeedRVCount, "Speed", "RV - Speed Upgrade",
     &UpGradeManager::BuySpeedButton, &UpGradeManager::SpeedButtOn, &UpGradeManager::SpeedPrice,
     &UpGradeManager::SpeedVideoIcon},
    {Kind::Effect::Power, Keys::PowerPrice, 90, Keys::PowerRVCount, "Power", "RV - Power Upgrade",
     &UpGradeManager::BuyPowerButton, &UpGradeManager::PowerButtOn, &UpGradeManager::PowerPrice,
     &UpGradeManager::PowerVideoIcon},
    {Kind::Effect::Earnings, Keys::EanrningPrice, 105, Keys::EarningRVCount, "Earnings", "RV - Earning Upgrade",
     &UpGradeManager::BuyEarningButton, &UpGradeManager::EarningsButtOn, &UpGradeManager::EarningPrice,
     &UpGradeManager::EarningVideoIcon},
};

void UpGradeManager::Describe(ClassBuilder<UpGradeManager>& c) {
  c.Field("BuySpeedButton", &UpGradeManager::BuySpeedButton)
      .Field("BuyPowerButton", &UpGradeManager::BuyPowerButton)
      .Field("BuyEarningButton", &UpGradeManager::BuyEarningButton)
      .Field("ButtonOn", &UpGradeManager::ButtonOn)
      .Field("ButtonOff", &UpGradeManager::ButtonOff)
      .Field("SpeedLevel", &UpGradeManager::SpeedLevel)
      .Field("SpeedPrice", &UpGradeManager::SpeedPrice)
      .Field("PowerLevel", &UpGradeManager::PowerLevel)
      .Field("PowerPrice", &UpGradeManager::PowerPrice)
      .Field("EarningLevel", &UpGradeManager::EarningLevel)
      .Field("EarningPrice", &UpGradeManager::EarningPrice)
      .Field("SpeedButtOn", &UpGradeManager::SpeedButtOn)
      .Field("PowerButtOn", &UpGradeManager::PowerButtOn)
      .Field("EarningsButtOn", &UpGradeManager::EarningsButtOn)
      .Field("SpeedVideoIcon", &UpGradeManager::SpeedVideoIcon)
      .Field("PowerVideoIcon", &UpGradeManager::PowerVideoIcon)
      .Field("EarningVideoIcon", &UpGradeManager::EarningVideoIcon)
      .Field("FreeColor", &UpGradeManager::FreeColor)
      .Field("WhichReward", &UpGradeManager::WhichReward)
      .Field("AdCalledFromHere", &UpGradeManager::AdCalledFromHere);
  c.Method("CheckPrefs", &UpGradeManager::CheckPrefs)
      .Method("CheckButtons", &UpGradeManager::CheckButtons)
      .Method("BuySpeedUpgrade", &UpGradeManager::BuySpeedUpgrade)
      .Method("BuyBlastUpgrade", &UpGradeManager::BuyBlastUpgrade)
      .Method("BuyEarningsUpgrade", &UpGradeManager::BuyEarningsUpgrade)
      .Method("GiveMyReward", &UpGradeManager::GiveMyReward);
  c.Static("BlastRadius", &BlastRadius)
      .Static("BlastPower", &BlastPower)
      .Static("RocketSpeed", &RocketSpeed)
      .Static("CoinEarnings", &CoinEarnings);
}

namespace {

void SetLabel(const Ref<Text>& label, std::string text) {
  if (Text* t = label.Get()) t->SetText(std::move(text));
}

// Animator.Play restarts a state from its beginning; asked every frame, the pulse would never
// get past its first key. Only a change of state is played.
void PlayOnce(GameObject& o, const std::string& state) {
  auto* anim = o.GetComponent<Animator>();
  if (anim && !anim->IsInState(state)) anim->Play(state);
}

void AddFloat(std::string_view key, float amount) { Prefs::SetFloat(key, Prefs::GetFloat(key) + amount); }

}  // namespace

void UpGradeManager::Start() {
  // The defaults must be stored before Publish reads them, or the first published values would
  // come from keys that have not been set up.
  CheckPrefs();
  Publish();
}

void UpGradeManager::CheckPrefs() {
  FloatDefaultOnFirstUse(Keys::BlastRadius, 12);
  FloatDefaultOnFirstUse(Keys::BlastPower, 1100);
  FloatDefaultOnFirstUse(Keys::RocketSpeed, 70);
  FloatDefaultOnFirstUse(Keys::SpeedLevel, 1);
  FloatDefaultOnFirstUse(Keys::PowerLevel, 1);
  FloatDefaultOnFirstUse(Keys::CoinLevel, 1);
  FloatDefaultOnFirstUse(Keys::SpeedPrice, 80);
  FloatDefaultOnFirstUse(Keys::PowerPrice, 80);
  FloatDefaultOnFirstUse(Keys::EanrningPrice, 80);
}

void UpGradeManager::Publish() {
  BlastRadius = Prefs::GetFloat(Keys::BlastRadius);
  BlastPower = Prefs::GetFloat(Keys::BlastPower);
  RocketSpeed = Prefs::GetFloat(Keys::RocketSpeed);
  CoinEarnings = Prefs::GetFloat(Keys::CoinLevel);
}

void UpGradeManager::Update() {
  // Purchases write only to the store, so an upgrade reaches the statics with the next Publish,
  // not inside the tap itself.
  Publish();

  const std::string levelWord = Localise::Level + " ";
  SetLabel(SpeedLevel, speedText_.Of(levelWord, Prefs::GetFloat(Keys::SpeedLevel)));
  SetLabel(PowerLevel, powerText_.Of(levelWord, Prefs::GetFloat(Keys::PowerLevel)));
  SetLabel(EarningLevel, earningText_.Of("x ", Prefs::GetFloat(Keys::CoinLevel), "0.0"));

  // This has to run before the loop below: it paints every button on or off, and the loop then
  // paints FreeColor over the ones whose next step is free.
  CheckButtons();

  for (int i = 0; i < 3; ++i) {
    const Kind& k = kKinds[i];
    bool free = Prefs::GetInt(k.counterKey) > 1;
    if (GameObject* icon = (this->*k.videoIcon).Get()) icon->SetActive(free);
    SetLabel(this->*k.priceLabel, free ? Localise::Free : priceText_[i].Of("", Prefs::GetFloat(k.priceKey)));
    if (free) {
      if (Button* b = (this->*k.button).Get())
        if (auto* im = b->GetComponent<Image>()) im->SetColor(FreeColor);
    }
  }

  // Both flags are needed. A reward earned for a video requested elsewhere finds AdCalledFromHere
  // false and stays set for its own requester. Clearing both before paying out means one video
  // gives one reward.
  if (AdsManager::VideoRewardEarned && AdCalledFromHere) {
    AdsManager::VideoRewardEarned = false;
    AdCalledFromHere = false;
    GiveMyReward();
  }
}

void UpGradeManager::CheckButtons() {
  float coins = Prefs::GetFloat(Keys::Coins);
  for (const Kind& k : kKinds) {
    // A button is on if the coins cover the price or the counter is above 1. With 50 coins and a
    // price of 80 it is off at counter 1 and on at counter 2, because a free step needs no coins.
    bool on = !(coins < Prefs::GetFloat(k.priceKey) && Prefs::GetInt(k.counterKey) <= 1);
    this->*k.flag = on;
    Button* b = (this->*k.button).Get();
    if (!b) continue;
    // Interactable is only ever switched on here. An unaffordable button looks off but is not
    // disabled by this code, so a tap can still reach Buy and bring up the refusal note.
    if (on) b->SetInteractable(true);
    if (auto* im = b->GetComponent<Image>()) im->SetColor(on ? ButtonOn : ButtonOff);
    PlayOnce(b->Owner(), on ? "BuyButtonPulse" : "BuyButtonOff");
  }
}

void UpGradeManager::BuySpeedUpgrade() { Buy(kKinds[0]); }
void UpGradeManager::BuyBlastUpgrade() { Buy(kKinds[1]); }
void UpGradeManager::BuyEarningsUpgrade() { Buy(kKinds[2]); }

void UpGradeManager::Buy(const Kind& k) {
  if (GameManager::ShopOpen) return;
  // A button is off only while its price is out of reach.
  if (!(this->*k.flag)) {
    RefusalNote::NotEnoughCoins();
    return;
  }
  // The counter holds the paid steps since the last free one. Once it reaches the limit, the tap
  // spends nothing and leaves the counter alone; it only records which upgrade was meant and asks
  // for a video. If no reward is earned, the step therefore stays free.
  int counter = Prefs::GetInt(k.counterKey);
  if (counter >= kPaidStepsBeforeFree) {
    AdCalledFromHere = true;
    WhichReward = std::string(k.tag);
    AdsManager::ShowRewardedVideo = true;
    return;
  }
  float price = Prefs::GetFloat(k.priceKey);
  // The flag was computed at the start of this frame; a balance spent since then (another
  // button in the same frame) must not buy on credit.
  if (Prefs::GetFloat(Keys::Coins) < price) {
    RefusalNote::NotEnoughCoins();
    return;
  }
  // The charge drops any fraction of the price, while the next price builds on the full stored
  // value.
  Prefs::SetFloat(Keys::Coins, Prefs::GetFloat(Keys::Coins) - static_cast<float>(static_cast<int>(price)));
  Prefs::SetInt(k.counterKey, AddSaturated(counter, 1));
  Prefs::SetFloat(k.priceKey, price + k.priceRise);
  ApplyEffect(k);
  Feedback(k);
}

// Applies one step, paid or free, to the stored values. Each cap is tested before adding, so a
// value just under its cap can end slightly above it, and from then on it stays put. The level
// numbers have no cap and keep rising. Below the caps, a first power step takes the radius from 12
// to 12.1, the power from 1100 to 1105 and the level from 1 to 2.
void UpGradeManager::ApplyEffect(const Kind& k) {
  switch (k.effect) {
    case Kind::Effect::Speed:
      if (Prefs::GetFloat(Keys::RocketSpeed) < kMaxRocketSpeed) AddFloat(Keys::RocketSpeed, 1);
      AddFloat(Keys::SpeedLevel, 1);
      break;
    case Kind::Effect::Power:
      if (Prefs::GetFloat(Keys::BlastRadius) < kMaxBlastRadius) AddFloat(Keys::BlastRadius, 0.1f);
      if (Prefs::GetFloat(Keys::BlastPower) < kMaxBlastPower) AddFloat(Keys::BlastPower, 5);
      AddFloat(Keys::PowerLevel, 1);
      break;
    case Kind::Effect::Earnings: AddFloat(Keys::CoinLevel, 0.1f); break;
  }
}

void UpGradeManager::Feedback(const Kind& k) {
  HapticPulse();
  if (Button* b = (this->*k.button).Get())
    if (auto* sound = b->GetComponent<AudioSource>()) sound->Play();
}

// Grants the free step named by WhichReward, which Buy filled with the tag of the tapped upgrade;
// a tag that matches no row gives nothing. Resetting the counter to 0 starts a new run of paid
// steps. The price is left untouched, so a free step does not make the next paid one dearer.
void UpGradeManager::GiveMyReward() {
  for (const Kind& k : kKinds) {
    if (WhichReward != k.tag) continue;
    Prefs::SetInt(k.counterKey, 0);
    ApplyEffect(k);
    Feedback(k);
    Analytics::LogEvent(k.event);
    return;
  }
}

}  // namespace rc
