/*
 * Writes the capture set-up to two places: coins, skins and progress go to the preference store,
 * while looks and modes go to class-wide switches. Start resets both, the toggles and the world
 * choice then adjust them, and a start button sets the look and loads a scene. Choices must
 * therefore come after Start and before the scene load.
 */
#include "settings/CPIManager.h"

#include "level/SavedProgress.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "settings/UAGlobals.h"

namespace rc {

RC_COMPONENT(CPIManager)

namespace {
constexpr float kCaptureCoins = 99999;
constexpr int kRocketSkins = 10;
constexpr int kWorlds = 8;
constexpr int kStagesPerWorld = 7;
}  // namespace

void CPIManager::Describe(ClassBuilder<CPIManager>& c) {
  c.Field("MaskButtonOffCol", &CPIManager::MaskButtonOffCol)
      .Field("MaskButtonOnCol", &CPIManager::MaskButtonOnCol)
      .Field("MaskToggleButton", &CPIManager::MaskToggleButton)
      .Field("MaskToggleText", &CPIManager::MaskToggleText)
      .Field("RapidFireButton", &CPIManager::RapidFireButton)
      .Field("RapidToggleText", &CPIManager::RapidToggleText)
      .Field("LevelButtons", &CPIManager::LevelButtons);
  c.Method("StartNormalMode", &CPIManager::StartNormalMode)
      .Method("StartNormalModeWhiteFloor", &CPIManager::StartNormalModeWhiteFloor)
      .Method("StartNormalModeAllWhite", &CPIManager::StartNormalModeAllWhite)
      .Method("CrumbleMode", &CPIManager::CrumbleMode)
      .Method("ToggleMasks", &CPIManager::ToggleMasks)
      .Method("ToggleRapid", &CPIManager::ToggleRapid)
      .Method("SelectStartWorld", &CPIManager::SelectStartWorld);
}

void CPIManager::Start() {
  Prefs::SetFloat(Keys::Coins, kCaptureCoins);
  // Skin numbers count from 0, so this marks 0 to 9 as owned.
  for (int n = 0; n < kRocketSkins; ++n) Prefs::SetInt(Keys::RocketOwned(n), 1);
  UAGlobals::AvatarMaskMode = false;
  UAGlobals::AllWhiteRoads = false;
  UAGlobals::AllWhiteBuildings = false;
  UAGlobals::CPIMode = false;
  UAGlobals::RapidFireMode = false;
  Prefs::SetInt(Keys::SubProgress, 1);
  Prefs::SetInt(Keys::Progress, 1);
  Prefs::SetInt(Keys::WorldNumber, 1);
}

void CPIManager::StartLook(bool whiteRoads, bool whiteBuildings, int scene) {
  // The switches are set before the load so that the new scene can read them as it starts. Masks
  // and rapid fire are not touched here, so what the player toggled in the menu carries over.
  UAGlobals::AllWhiteRoads = whiteRoads;
  UAGlobals::AllWhiteBuildings = whiteBuildings;
  UAGlobals::CPIMode = true;
  Scenes::Load(scene);
}

void CPIManager::StartNormalMode() { StartLook(false, false, kMainModeScene); }
void CPIManager::StartNormalModeWhiteFloor() { StartLook(true, false, kMainModeScene); }
void CPIManager::StartNormalModeAllWhite() { StartLook(true, true, kMainModeScene); }
void CPIManager::CrumbleMode() { StartLook(false, false, kCollapseScene); }

void CPIManager::ToggleMasks() { Toggle(UAGlobals::AvatarMaskMode, MaskToggleButton, MaskToggleText); }
void CPIManager::ToggleRapid() { Toggle(UAGlobals::RapidFireMode, RapidFireButton, RapidToggleText); }

// The mode comes in by reference, so the flip changes the class-wide switch itself. Both toggles
// share the one pair of on and off colours.
void CPIManager::Toggle(bool& mode, const Ref<Button>& button, const Ref<Text>& caption) {
  mode = !mode;
  Paint(button, mode ? MaskButtonOnCol : MaskButtonOffCol);
  if (Text* t = caption.Get()) t->SetText(mode ? "ON" : "OFF");
}

void CPIManager::SelectStartWorld(int LevelNumber) {
  Prefs::SetInt(Keys::WorldNumber, LevelNumber);
  // Levels are numbered through all worlds, 7 to a world: world 1 starts at 1, world 3 at 7 * 2 +
  // 1 = 15 and world 8 at 50.
  if (LevelNumber >= 1 && LevelNumber <= kWorlds)
    Prefs::SetInt(Keys::Progress, kStagesPerWorld * (LevelNumber - 1) + 1);
  Prefs::SetInt(Keys::SubProgress, 1);
  // Repaints the whole row, which also clears the earlier choice. A number without a button leaves
  // them all in the off colour.
  for (size_t k = 1; k < LevelButtons.size(); ++k)
    Paint(LevelButtons[k], static_cast<int>(k) == LevelNumber ? MaskButtonOnCol : MaskButtonOffCol);
}

void CPIManager::Paint(const Ref<Button>& button, Color c) {
  Button* b = button.Get();
  if (!b) return;
  // The button tints whatever picture shows its state; that picture carries the colour.
  Image* image = b->targetGraphic.Get();
  // Without a target graphic, the image on the button's own object is used; if that is missing
  // too, nothing is painted.
  if (!image) image = b->GetComponent<Image>();
  if (image) image->SetColor(c);
}

}  // namespace rc
