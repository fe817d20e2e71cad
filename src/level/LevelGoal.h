#pragma once
// The level's goal, shown from the title screen until play is under way: how many criminals
// to take out (on the bonus stage, what each wrecked car pays) and how many rockets there are
// for it. A tap made while the opening flight still holds the controls makes the card pulse,
// so the player sees the tap was felt and what the game is waiting for.
#include <string>

#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class Text;

class LevelGoal : public Component {
  RC_COMPONENT_CLASS(LevelGoal)
 public:
  /// The card; it needs a CanvasGroup to fade.
  Ref<GameObject> Card;
  /// The criminals' count and the rockets' count.
  Ref<Text> CriminalsText;
  Ref<Text> RocketsText;
  /// Shown instead of the criminals' count on the bonus stage.
  Ref<GameObject> CriminalsGroup;
  Ref<GameObject> BonusGroup;
  /// Game seconds after the scene starts before the card shows: the level's counts are
  /// placeholders until its layout is placed.
  float ShowAfterSeconds = 0.1f;
  /// Game seconds after play starts that the controls stay off (the opening flight).
  float ControlsOffSeconds = 1.0f;
  /// Game seconds after play starts that the card stays (less if the player touches the screen
  /// once the controls are on), then how long it takes to fade.
  float HoldSeconds = 2.2f;
  float FadeSeconds = 0.4f;
  /// How much a tap during the flight swells the card, and how long the swell lasts.
  float PulseScale = 1.15f;
  float PulseSeconds = 0.3f;

  void Start() override;
  void Update() override;
  static void Describe(ClassBuilder<LevelGoal>& c);

  /// Game seconds since the last tap-during-the-flight pulse began (negative before any).
  float SincePulse() const { return pulseAge_; }

 private:
  void SetCount(const Ref<Text>& label, int count, std::string& shown);

  bool bonus_ = false;
  bool done_ = false;
  float age_ = 0;
  float playAge_ = 0;
  float pulseAge_ = -1;
  std::string criminalsShown_, rocketsShown_;
};

}  // namespace rc
