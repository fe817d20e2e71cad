/*
 * Runs one skin button of the rocket shop straight from the preference store. Start takes the skin
 * number from the object's name, Update redraws the state from the stored keys every frame, and
 * BuyThisRocket writes those same keys. No button is told about a change: when one stores a new
 * chosen skin, the others drop their marker at their next Update.
 */
#include "shop/RocketBuyButton.h"

#include "level/SavedProgress.h"
#include "platform/audio.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "shop/RefusalNote.h"

namespace rc {
RC_COMPONENT(RocketBuyButton)

void RocketBuyButton::Describe(ClassBuilder<RocketBuyButton>& c) {
  c.Field("GetNumber", &RocketBuyButton::GetNumber)
      .Field("PriceForThisRocket", &RocketBuyButton::PriceForThisRocket)
      .Field("Selected", &RocketBuyButton::Selected)
      .Field("OwnedText", &RocketBuyButton::OwnedText)
      .Field("Price", &RocketBuyButton::Price)
      .Field("PriceText", &RocketBuyButton::PriceText)
      .Field("Coin", &RocketBuyButton::Coin)
      .Field("BuyButton", &RocketBuyButton::BuyButton)
      .Field("SelectedCol", &RocketBuyButton::SelectedCol)
      .Field("OwnedCol", &RocketBuyButton::OwnedCol)
      .Field("CanBuyCol", &RocketBuyButton::CanBuyCol)
      .Field("CanNotBuyCol", &RocketBuyButton::CanNotBuyCol)
      .Field("SelectSound", &RocketBuyButton::SelectSound)
      .Field("BuySound", &RocketBuyButton::BuySound);
  c.Method("BuyThisRocket", &RocketBuyButton::BuyThisRocket);
}

namespace {

void Show(const Ref<GameObject>& o, bool shown) {
  if (GameObject* g = o.Get()) g->SetActive(shown);
}

void PlaySound(const Ref<GameObject>& o) {
  if (GameObject* g = o.Get())
    if (auto* source = g->GetComponent<AudioSource>()) source->Play();
}

}  // namespace

void RocketBuyButton::Start() {
  IntDefaultOnFirstUse(Keys::SelectedRocket, 1);
  // Written on every start by every button, so skin 1 counts as owned even in an empty store and
  // there is always a skin to go back to.
  Prefs::SetInt(Keys::RocketOwned(1), 1);
  bool ok = false;
  int number = Format::ParseInt(Owner().Name(), &ok);
  // A button without a skin number keeps standing for skin 0 and shows no price.
  if (!ok) return;
  GetNumber = number;
  if (Text* t = PriceText.Get()) t->SetText(Format::FromInt(PriceForThisRocket));
}

bool RocketBuyButton::Owned() const { return Prefs::GetInt(Keys::RocketOwned(GetNumber)) != 0; }

void RocketBuyButton::SetButtonColor(Color c) {
  if (GameObject* g = BuyButton.Get())
    if (auto* img = g->GetComponent<Image>()) img->SetColor(c);
}

void RocketBuyButton::Update() {
  const bool chosen = Prefs::GetInt(Keys::SelectedRocket) == GetNumber;
  // Chosen wins over owned, so exactly one of the three states holds and the markers never
  // overlap. A chosen skin is usually owned too, but shows only its Selected marker.
  const bool owned = !chosen && Owned();
  const bool forSale = !chosen && !owned;
  Show(Selected, chosen);
  Show(OwnedText, owned);
  Show(Price, forSale);
  Show(Coin, forSale);
  if (chosen) SetButtonColor(SelectedCol);
  else if (owned) SetButtonColor(OwnedCol);
  else if (Prefs::GetFloat(Keys::Coins) >= static_cast<float>(PriceForThisRocket)) SetButtonColor(CanBuyCol);
  else SetButtonColor(CanNotBuyCol);
}

void RocketBuyButton::BuyThisRocket() {
  if (Prefs::GetInt(Keys::SelectedRocket) == GetNumber) return;
  // Any non-zero owned key counts, as it does for the look: a skin shown as owned is never
  // charged for again.
  if (Owned()) {
    Prefs::SetInt(Keys::SelectedRocket, GetNumber);
    PlaySound(SelectSound);
    return;
  }
  // The look the player was shown decides, so a tap always does what the button said.
  if (GameObject* g = BuyButton.Get())
    if (auto* img = g->GetComponent<Image>(); img && img->color == CanNotBuyCol) {
      // Nothing has been written yet at this point, so a refusal leaves coins, choice and
      // ownership as they were.
      RefusalNote::NotEnoughCoins();
      return;
    }
  // The price is taken once per skin: the owned key set below sends later taps into the branch
  // above, which only changes the choice.
  Prefs::SetFloat(Keys::Coins, Prefs::GetFloat(Keys::Coins) - static_cast<float>(PriceForThisRocket));
  Prefs::SetInt(Keys::SelectedRocket, GetNumber);
  Prefs::SetInt(Keys::RocketOwned(GetNumber), 1);
  PlaySound(BuySound);
}

}  // namespace rc
