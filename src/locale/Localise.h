#pragma once
// The display language and the interface texts in it. Every translatable text of the game is
// one of the class-wide strings below; readers take them straight from here at the moment they
// show them, so a text read later in a scene always follows the language chosen last.
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/registry.h"
#include "platform/ui.h"

class Localise : public rc::Component {
  RC_COMPONENT_CLASS(Localise)

 public:
  /// The supported languages; the value is also the index into the localised sprite lists.
  enum class State : int { en = 0, fr = 1, ru = 2, zh_Hans = 3, zh_Hant = 4, ja = 5, ko = 6 };
  static constexpr int kLanguageCount = 7;
  static constexpr int kTextCount = 28;

  // The chosen code. Empty until the first Localise has run. LanguageID is the one that tells
  // the two Chinese scripts apart; the fallback to English sets Language alone.
  static inline std::string Language;
  static inline std::string LanguageID;

  // The string table, English until a language is chosen.
  static inline std::string Level = "LEVEL";
  static inline std::string Speed = "SPEED";
  static inline std::string Power = "POWER";
  static inline std::string Earnings = "EARNINGS";
  static inline std::string Selected = "Selected";
  static inline std::string Owned = "Owned";
  static inline std::string ClusterBomb = "Cluster Bomb";
  static inline std::string RapidShoot = "Rapid Shoot";
  static inline std::string Seconds30 = "30 Seconds";
  static inline std::string Way3 = "3 Way Shot";
  static inline std::string Continue = "Continue";
  static inline std::string BonusLevel = "Bonus Level";
  static inline std::string AirportUnlocked = "Airport\nUnlocked";
  static inline std::string EgyptUnlocked = "Egypt\nUnlocked";
  static inline std::string JapanUnlocked = "Japan\nUnlocked";
  static inline std::string LondonUnlocked = "London\nUnlocked";
  static inline std::string NewYorkUnlocked = "New York\nUnlocked";
  static inline std::string ParisUnlocked = "Paris\nUnlocked";
  static inline std::string SuburbsUnlocked = "Suburbs\nUnlocked";
  static inline std::string SwitzerlandUnlocked = "Switzerland\nUnlocked";
  static inline std::string Free = "FREE";
  static inline std::string Survival = "SURVIVAL\nMODE";
  static inline std::string SurvivalNoWrap = "SURVIVAL MODE";
  static inline std::string Loading = "LOADING...";
  static inline std::string Wave = "WAVE";
  static inline std::string RetryWave = "Retry Wave?";
  static inline std::string Retry = "RETRY";
  static inline std::string NoThanks = "No Thanks";

  /// Language forced when `Testing` is set.
  State TestLanguage = State::en;
  bool Testing = false;

  rc::Ref<rc::Image> GameTitle;
  rc::Ref<rc::Image> TapToPlay;
  rc::Ref<rc::Image> Unlucky;
  rc::Ref<rc::Image> MissionComplete;
  rc::Ref<rc::Image> TryAgain;
  rc::Ref<rc::Image> BonusImage;
  rc::Ref<rc::Image> WaveCompleteImage;

  /// Entry 0: Latin, Cyrillic, Japanese and Korean screens; 1: Simplified, 2: Traditional Chinese.
  std::vector<rc::SpriteRef> GameTitleLocals;
  // One sprite per language, indexed by State.
  std::vector<rc::SpriteRef> TapToPlayLocals;
  std::vector<rc::SpriteRef> UnluckyLocals;
  std::vector<rc::SpriteRef> MissionCompleteLocals;
  std::vector<rc::SpriteRef> TryAgainLocals;
  std::vector<rc::SpriteRef> BonusLocals;
  std::vector<rc::SpriteRef> WaveCompleteSprite;

  /// Recomputed on the first frame: false in "Boot" and "CPIMenu", which show no artwork.
  bool NotRealLevel = true;

  /// Chooses the language, fills the table and swaps the artwork, once per scene.
  void Start() override;
  /// Recomputes NotRealLevel from the active scene's name.
  void FindThings();

  /// The class-wide string at `index` in table order (0 `Level` ... 27 `NoThanks`); nullptr
  /// outside 0..27.
  static std::string* TextAt(int index);
  /// The code string of a language ("en", "zh_Hans", ...); "" for a value outside the enum.
  static const char* CodeOf(State language);

  static void Describe(rc::ClassBuilder<Localise>& c);

 private:
  void ChooseFromDevice();
  // Fills the table with one language and, in a real level, shows that language's artwork.
  void Apply(State language, int titleEntry);
  void Swap(const rc::Ref<rc::Image>& image, const std::vector<rc::SpriteRef>& list, int entry, const char* listName);
};

// Scene data names a language by its State value.
template <>
struct rc::detail::FieldTraits<Localise::State> {
  static constexpr rc::FieldKind kind = rc::FieldKind::Int;
};
