#pragma once
// One button of the rocket shop: stands for the rocket skin named by its object's name ("1",
// "2", ...), shows whether that skin is chosen, owned, affordable or too dear, and buys or
// chooses it when tapped. Everything it knows lives in the preference store, so all buttons
// and the rockets agree without talking to each other.
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class Text;

class RocketBuyButton : public Component {
  RC_COMPONENT_CLASS(RocketBuyButton)
 public:
  /// The skin this button stands for, read from the object's name on the first frame.
  int GetNumber = 0;
  /// Coins.
  int PriceForThisRocket = 400;
  /// Marker shown while this skin is the chosen one.
  Ref<GameObject> Selected;
  /// Label shown while the skin is owned but not chosen.
  Ref<GameObject> OwnedText;
  /// Price group, shown while the skin is not owned.
  Ref<GameObject> Price;
  Ref<Text> PriceText;
  /// Coin icon beside the price.
  Ref<GameObject> Coin;
  /// The button whose image colour shows the state.
  Ref<GameObject> BuyButton;
  Color SelectedCol{1, 1, 1, 1};
  Color OwnedCol{1, 1, 1, 1};
  Color CanBuyCol{1, 1, 1, 1};
  Color CanNotBuyCol{0.5f, 0.5f, 0.5f, 1};
  /// Object whose audio source plays when an owned skin is chosen.
  Ref<GameObject> SelectSound;
  /// Object whose audio source plays when a skin is bought.
  Ref<GameObject> BuySound;

  void Start() override;
  void Update() override;

  /// The tap: chooses an owned skin, or buys (and chooses) one the shown state says is
  /// affordable.
  void BuyThisRocket();

  static void Describe(ClassBuilder<RocketBuyButton>& c);

 private:
  bool Owned() const;
  void SetButtonColor(Color c);
};

}  // namespace rc
