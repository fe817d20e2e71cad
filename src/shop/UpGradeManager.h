#pragma once
// The upgrade shop of the level screen: three permanent upgrades (rocket speed, blast power,
// coin earnings) bought with coins, every third step of each free for a rewarded video. All of
// its state lives in the preference store; the published values are class-wide because
// blasts, rockets and kill rewards read them.
#include <array>
#include <string>
#include <string_view>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace rc {

class Button;
class Text;

class UpGradeManager : public Component {
  RC_COMPONENT_CLASS(UpGradeManager)
 public:
  // --- class-wide, copied from the store at start and every frame
  /// World units.
  static inline float BlastRadius = 0;
  /// Strength of the blast's explosion force.
  static inline float BlastPower = 0;
  /// World units per second.
  static inline float RocketSpeed = 0;
  /// Multiplies every coin reward for a kill.
  static inline float CoinEarnings = 0;

  // Caps of the effects; a step past them is still sold and still raises the level shown.
  static constexpr float kMaxRocketSpeed = 100;
  static constexpr float kMaxBlastRadius = 20;
  static constexpr float kMaxBlastPower = 1800;
  /// Paid steps of one kind before the next one is free by video.
  static constexpr int kPaidStepsBeforeFree = 2;

  // --- instance fields, in declaration order
  /// Each button carries an Image, an Animator ("BuyButtonOff" / "BuyButtonPulse" states) and
  /// an AudioSource for the purchase sound.
  Ref<Button> BuySpeedButton;
  Ref<Button> BuyPowerButton;
  Ref<Button> BuyEarningButton;
  Color ButtonOn{1, 1, 1, 1};
  Color ButtonOff{0.55f, 0.55f, 0.55f, 1};
  Ref<Text> SpeedLevel;
  Ref<Text> SpeedPrice;
  Ref<Text> PowerLevel;
  Ref<Text> PowerPrice;
  Ref<Text> EarningLevel;
  Ref<Text> EarningPrice;
  bool SpeedButtOn = false;
  bool PowerButtOn = false;
  bool EarningsButtOn = false;
  Ref<GameObject> SpeedVideoIcon;
  Ref<GameObject> PowerVideoIcon;
  Ref<GameObject> EarningVideoIcon;
  Color FreeColor{0.36f, 0.83f, 0.36f, 1};
  std::string WhichReward = "None";
  bool AdCalledFromHere = false;

  void Start() override;
  void Update() override;

  /// Writes the starting value of every upgrade key that reads 0.
  void CheckPrefs();
  /// Turns each buy button on (affordable or free) or off, with its colour and animation.
  void CheckButtons();
  void BuySpeedUpgrade();
  void BuyBlastUpgrade();
  void BuyEarningsUpgrade();
  /// Grants the free step named by WhichReward; an unknown tag grants nothing.
  void GiveMyReward();

  static void Describe(ClassBuilder<UpGradeManager>& c);

 private:
  struct Kind;
  static const Kind kKinds[3];
  void Publish();
  void Buy(const Kind& k);
  void ApplyEffect(const Kind& k);
  void Feedback(const Kind& k);

  // The labels are written every frame; their numbers change only when something is bought.
  Format::NumberText speedText_, powerText_, earningText_;
  std::array<Format::NumberText, 3> priceText_;
};

}  // namespace rc
