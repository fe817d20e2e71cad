#pragma once
// The capture menu: sets the game up for recording footage. Opening it gives a large coin
// balance and every rocket skin, puts the progress back to the first level and clears the
// capture switches; its buttons choose the look, the masks, rapid fire and the starting world.
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class Button;
class Text;

class CPIManager : public Component {
  RC_COMPONENT_CLASS(CPIManager)
 public:
  /// Scene indices the start buttons load.
  static constexpr int kMainModeScene = 1;
  static constexpr int kCollapseScene = 3;

  /// Button colour for "off" and for the worlds not chosen.
  Color MaskButtonOffCol{1, 1, 1, 1};
  /// Button colour for "on" and for the chosen world.
  Color MaskButtonOnCol{1, 1, 1, 1};
  Ref<Button> MaskToggleButton;
  Ref<Text> MaskToggleText;
  Ref<Button> RapidFireButton;
  Ref<Text> RapidToggleText;
  /// Entry k stands for world k; entry 0 is left alone.
  std::vector<Ref<Button>> LevelButtons;

  void Start() override;

  void StartNormalMode();
  void StartNormalModeWhiteFloor();
  void StartNormalModeAllWhite();
  void CrumbleMode();
  void ToggleMasks();
  void ToggleRapid();
  /// Stores the world and the first level of it (1 to 8; any other number keeps "Progress").
  void SelectStartWorld(int LevelNumber);

  static void Describe(ClassBuilder<CPIManager>& c);

 private:
  void StartLook(bool whiteRoads, bool whiteBuildings, int scene);
  void Toggle(bool& mode, const Ref<Button>& button, const Ref<Text>& caption);
  void Paint(const Ref<Button>& button, Color c);
};

}  // namespace rc
