#pragma once
// A static label that shows one text of the string table in the chosen language.
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/routine.h"

class GetTextLocal : public rc::Component {
  RC_COMPONENT_CLASS(GetTextLocal)

 public:
  /// The label's message; the value is the text's position in the string table.
  enum class State : int {
    Level = 0,
    Speed,
    Power,
    Earnings,
    Selected,
    Owned,
    ClusterBomb,
    RapidShoot,
    Seconds30,
    Way3,
    Continue,
    BonusLevel,
    AirportUnlocked,
    EgyptUnlocked,
    JapanUnlocked,
    LondonUnlocked,
    NewYorkUnlocked,
    ParisUnlocked,
    SuburbsUnlocked,
    SwitzerlandUnlocked,
    Free,
    Survival,
    SurvivalNoWrap,
    Loading,
    Wave,
    RetryWave,
    Retry,
    NoThanks,
  };

  State WhichMessage = State::Level;

  void Start() override;
  /// Puts the chosen text into the label's UI text.
  void Checktexts();
  /// Three more assignments, 0.003 game seconds apart.
  rc::Routine CheckAgain();

  static void Describe(rc::ClassBuilder<GetTextLocal>& c);

 private:
  bool reported_ = false;
};

// Scene data names a message by its State value.
template <>
struct rc::detail::FieldTraits<GetTextLocal::State> {
  static constexpr rc::FieldKind kind = rc::FieldKind::Int;
};
