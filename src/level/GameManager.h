#pragma once
// The controller of one main-mode level: resets the shared level state, waits for the first tap,
// counts rockets and criminals every frame, detects the end of the level and runs the win and
// failure routines with their rewards. Every level is a fresh load of the scene, so one
// instance lives exactly one level.
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/routine.h"
#include "platform/text.h"

namespace rc {

class Text;
class Image;

class GameManager : public Component {
  RC_COMPONENT_CLASS(GameManager)
 public:
  // Level start must write the placeholder rocket count before level loading writes the
  // fixed counts of the bonus stage and the capture modes.
  static constexpr int ExecutionOrder = -100;

  // --- class-wide level state
  static inline int RocketsLeft = 99;
  static inline int AdditionalRockets = 6;
  static inline int MenLeftGlobal = 99;
  static inline bool LevelPassed = false;
  static inline bool LevelFailed = false;
  static inline bool ForceGameOver = false;
  static inline bool GameStarted = false;
  static inline bool CpiColor = false;
  static inline int BankCarsHit = 0;
  static inline bool ShopOpen = false;

  // --- instance fields, in declaration order
  int HowManyWorlds = 8;
  int EndOnce = 0;
  int LoseOnce = 0;
  Ref<Text> LevelNumber;
  Ref<Text> RocketsLeftNumber;
  Ref<Image> ProgressSlider;
  Ref<GameObject> TopPanel;
  float MaxMen = 0;
  float MenLeft = 0;
  Ref<Text> TotalCoinsText;
  Ref<GameObject> LosePanel;
  Ref<GameObject> WinPanel;
  Ref<GameObject> CameraWinFx;
  Ref<GameObject> DistanceFX;
  Ref<GameObject> Rotator;
  int StartOnce = 0;
  Ref<GameObject> BottomPanel;
  Ref<GameObject> TheTitle;
  Ref<GameObject> TapToPlay;
  Ref<GameObject> LevelText2;
  Ref<GameObject> SurvivalTitleText;
  Ref<Text> CoinAwaredText;
  Ref<Text> Time3AwardedText;
  int RewardCoins = 50;
  Ref<GameObject> ContinueButton;
  Ref<GameObject> BonusMessage;
  bool AdCalledFromHere = false;
  std::string WhichReward = "None";
  Ref<GameObject> CPIExitButton;
  Ref<GameObject> RapidCounter;
  Ref<GameObject> SettingsButton;
  Ref<GameObject> SettingsOptions;
  Ref<GameObject> UnlockedNewWorld;
  Ref<Text> UnlockWorldText;
  std::vector<Ref<Image>> UnlockWorldIcons;
  std::vector<SpriteRef> UnlockWorldSprites;
  Ref<GameObject> CoinCount;
  Ref<GameObject> ProgressionPanel;
  int OptionsActive = 0;

  void Start() override;
  void Update() override;

  void CountSpace();
  Routine SetProgBar();
  void StartGameNow();
  Routine MissionComplete();
  Routine MissionFailed();
  void ContinueToNextLevel();
  void TakeTimesByThree();
  void GiveMyReward();
  void RestartScene();
  void OpenShop();
  void CloseShop();
  void BackToCpiMenu();
  void ToggleOptions();

  /// The level reward for the stored stage and the rockets not yet fired.
  static int RewardFor(int subProgress, int rocketsLeft, int carsHit);

  static void Describe(ClassBuilder<GameManager>& c);

 private:
  Format::NumberText coinsText_;  // the coin label's, written every frame
};

}  // namespace rc
