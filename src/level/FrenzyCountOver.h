#pragma once
// On each offer button: the end of the button's countdown animation withdraws an offer nobody
// took. A button whose offer was taken has been animated out by its reward already.
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class FrenzyCountOver : public Component {
  RC_COMPONENT_CLASS(FrenzyCountOver)
 public:
  /// The button to animate out (it carries the animation controller).
  Ref<GameObject> AnimatedParent;
  bool isAddFiveButton = false;
  bool isRapidFireButton = false;
  bool isClusterButton = false;

  /// Animation event at the end of the countdown.
  void ReachedEndOfCountDown();

  static void Describe(ClassBuilder<FrenzyCountOver>& c);
};

}  // namespace rc
