// The capture set-up played through the shipped scenes: the menu's buttons as a player presses
// them, the looks they give the city, the collapse scene's loop maps and the way back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "aim/ShootController.h"
#include "level/Boot.h"
#include "level/GameManager.h"
#include "level/SavedProgress.h"
#include "level/SpawnManager.h"
#include "platform/harness.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "rockets/PassBitBlockColor.h"
#include "scenery/CamShake.h"
#include "scenery/StartAnim.h"
#include "settings/CPIManager.h"
#include "settings/SwitchMaterial.h"
#include "settings/UAGlobals.h"
#include "targets/CheckHit.h"

namespace rc {
namespace {

// An upper limit on frames, not a delay: each RunUntil below stops as soon as its condition holds,
// and a scene or blast that never comes fails the test instead of hanging it.
constexpr int kSceneFrames = 600;
// ColourOf results are compared exactly, so both colours are written as byte / 255 instead of as
// rounded decimals; 0x6F gives 111 / 255, about 0.435.
const Color kOff = {1.0f, 0x6F / 255.0f, 0x61 / 255.0f, 1.0f};  // the menu's "off" colour
const Color kOn = {0x5B / 255.0f, 0xD3 / 255.0f, 0x5B / 255.0f, 1.0f};

// h_ stays null until a test calls OpenMenu or OpenScene. Each call replaces the whole harness, so
// pointers taken from an earlier one must not be used afterwards.
class CaptureMode : public ::testing::Test {
 protected:
  /// Opens the capture menu as a fresh launch with `ints` already stored.
  void OpenMenu(std::vector<std::pair<std::string, int>> ints = {},
                std::vector<std::pair<std::string, float>> floats = {}) {
    // No frame runs in here. That leaves the test a gap to set switches before the menu's first
    // frame, and obliges it to run that frame before reading what the menu does.
    Harness::Options o;
    o.scene = "CPIMenu";
    o.setInts = std::move(ints);
    o.setFloats = std::move(floats);
    h_ = std::make_unique<Harness>(o);
  }
  /// Opens a scene straight away, as a run that never saw the menu.
  void OpenScene(const std::string& scene) {
    Harness::Options o;
    o.scene = scene;
    h_ = std::make_unique<Harness>(o);
  }
  /// Presses a button of the current screen and waits for the scene it loads.
  void Press(const std::string& button, const std::string& scene) {
    h_->Frame();
    // A fatal assertion returns from this helper alone, not from the test that called it, so
    // callers check HasFatalFailure() before they touch the scene they expected.
    ASSERT_TRUE(h_->ClickButton(button)) << button;
    ASSERT_TRUE(h_->RunUntil([&] { return Scenes::ActiveName() == scene; }, kSceneFrames)) << button;
    h_->Seconds(0.2f);  // past the rocket count's 0.05 s
  }
  // The lookup is dereferenced unchecked, so call this only while the menu scene is open.
  CPIManager& Menu() { return *h_->Get<CPIManager>("CPIManager"); }
  Color ColourOf(const std::string& path) { return h_->Get<Image>(path)->color; }
  bool Shown(const std::string& path) {
    // An object that does not exist counts as not shown, and so does an active one under an
    // inactive parent.
    GameObject* o = h_->Find(path);
    return o && o->ActiveInHierarchy();
  }
  void ExpectNoErrors() {
    const auto& errors = h_->engine().Errors();
    // The message is evaluated only when the expectation fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
  }

  std::unique_ptr<Harness> h_;
};

TEST_F(CaptureMode, OpeningTheMenuAfterPlayingGivesCoinsEveryRocketAndTheFirstLevel) {
  // Two rockets are stored as not owned and the rest have no entry, so the ownership loop below
  // covers both starting points.
  OpenMenu({{"Progress", 40}, {"WorldNumber", 6}, {"SubProgress", 5}, {"Rocket3Owned", 0}, {"Rocket9Owned", 0}},
           {{"Coins", 12.5f}});
  // What an earlier capture run left switched on is cleared by the menu.
  UAGlobals::CPIMode = UAGlobals::AllWhiteBuildings = UAGlobals::AllWhiteRoads = true;
  UAGlobals::AvatarMaskMode = UAGlobals::RapidFireMode = true;
  // The menu's reset happens in this frame. The switches above are set after opening and before
  // it, so finding them off proves that the menu cleared them.
  h_->Frame();
  ExpectNoErrors();
  EXPECT_FLOAT_EQ(Prefs::GetFloat(Keys::Coins), 99999.0f);
  for (int n = 0; n <= 9; ++n) EXPECT_EQ(Prefs::GetInt(Keys::RocketOwned(n)), 1) << n;
  EXPECT_EQ(Prefs::GetInt(Keys::WorldNumber), 1);
  EXPECT_EQ(Prefs::GetInt(Keys::Progress), 1);
  EXPECT_EQ(Prefs::GetInt(Keys::SubProgress), 1);
  EXPECT_FALSE(UAGlobals::CPIMode);
  EXPECT_FALSE(UAGlobals::AllWhiteBuildings);
  EXPECT_FALSE(UAGlobals::AllWhiteRoads);
  EXPECT_FALSE(UAGlobals::AvatarMaskMode);
  EXPECT_FALSE(UAGlobals::RapidFireMode);
}

TEST_F(CaptureMode, TheBootSceneGoesToTheMenuOnlyWhenSetToAndNotShowingTheMediationTest) {
  struct Case {
    bool toMenu, mediationTest;
    const char* scene;
  };
  // The third case sets both flags: the mediation test wins over the menu and the scene stays
  // where it is.
  const Case cases[] = {{false, false, "MainMode"}, {true, false, "CPIMenu"}, {true, true, "Boot"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    OpenScene("Boot");
    auto* boot = h_->Get<Boot>("Boot");
    ASSERT_NE(boot, nullptr);
    // Scene settings, as a build set up for a recording would carry them.
    boot->LoadToCpiMenu = c.toMenu;
    boot->StartWithMediationTest = c.mediationTest;
    // The wait also gives the "Boot" case its meaning, since the same three seconds are enough for
    // the other two cases to have left the scene.
    h_->Seconds(3.0f);  // the boot animation ends and calls BootLevel
    EXPECT_EQ(Scenes::ActiveName(), c.scene);
  }
}

TEST_F(CaptureMode, AWorldButtonStoresItsFirstLevelAndLightsOnlyItself) {
  OpenMenu();
  h_->Frame();
  ASSERT_EQ(Menu().LevelButtons.size(), 9u);
  ASSERT_TRUE(h_->ClickButton("World3"));
  h_->Frame();
  EXPECT_EQ(Prefs::GetInt(Keys::WorldNumber), 3);
  EXPECT_EQ(Prefs::GetInt(Keys::Progress), 15);
  EXPECT_EQ(Prefs::GetInt(Keys::SubProgress), 1);
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(ColourOf("Canvas/Worlds/World" + std::to_string(k)), k == 3 ? kOn : kOff) << k;

  // A second choice checks that the earlier button goes dark again, which a single click could not
  // show.
  ASSERT_TRUE(h_->ClickButton("World8"));
  h_->Frame();
  EXPECT_EQ(Prefs::GetInt(Keys::Progress), 50);
  EXPECT_EQ(ColourOf("Canvas/Worlds/World3"), kOff);
  EXPECT_EQ(ColourOf("Canvas/Worlds/World8"), kOn);
}

TEST_F(CaptureMode, AWorldOutsideOneToEightIsStoredButKeepsTheLevelAndLightsNothing) {
  for (int world : {0, 9, -2}) {
    SCOPED_TRACE(world);
    OpenMenu();
    h_->Frame();
    // Choosing world 5 first gives a known level, 29, and a lit button. Without it, neither "keeps
    // the level" nor "lights nothing" could be told from a menu nobody had touched.
    ASSERT_TRUE(h_->ClickButton("World5"));
    h_->Frame();
    // No frame follows this call, so the stored values and the button colours must all be settled
    // by the time it returns.
    Menu().SelectStartWorld(world);
    EXPECT_EQ(Prefs::GetInt(Keys::WorldNumber), world);
    EXPECT_EQ(Prefs::GetInt(Keys::Progress), 29) << "world 5's first level stays";
    EXPECT_EQ(Prefs::GetInt(Keys::SubProgress), 1);
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(ColourOf("Canvas/Worlds/World" + std::to_string(k)), kOff) << k;
  }
}

TEST_F(CaptureMode, EachToggleFlipsItsSwitchCaptionAndColour) {
  struct Case {
    const char* button;
    const char* row;
    const char* caption;
    bool* mode;
  };
  const Case cases[] = {
      {"MaskToggleButton", "Canvas/Masks/", "MaskToggleText", &UAGlobals::AvatarMaskMode},
      {"RapidFireButton", "Canvas/Rapid/", "RapidToggleText", &UAGlobals::RapidFireMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    OpenMenu();
    h_->Frame();
    // Lookups take the full path while ClickButton takes the bare name. For the mask row the
    // button is "Canvas/Masks/MaskToggleButton" and its caption is that path plus
    // "/MaskToggleText".
    const std::string button = std::string(c.row) + c.button;
    const std::string caption = button + "/" + c.caption;
    EXPECT_EQ(h_->Get<Text>(caption)->text, "OFF") << "both switches are off when the menu opens";
    ASSERT_TRUE(h_->ClickButton(c.button));
    h_->Frame();
    EXPECT_TRUE(*c.mode);
    EXPECT_EQ(h_->Get<Text>(caption)->text, "ON");
    EXPECT_EQ(ColourOf(button), kOn);
    // The second click completes the round from off to on and back, so a button that could only
    // switch on would fail here.
    ASSERT_TRUE(h_->ClickButton(c.button));
    h_->Frame();
    EXPECT_FALSE(*c.mode);
    EXPECT_EQ(h_->Get<Text>(caption)->text, "OFF");
    EXPECT_EQ(ColourOf(button), kOff);
  }
}

// Every piece of the city that carries a capture look, as the level shows it.
struct Looks {
  // Each white or hidden count is raised only together with its total, so it lies between 0 and
  // that total; the tests expect one end or the other, never a mixture.
  int roads = 0, whiteRoads = 0;
  int buildings = 0, whiteBuildings = 0;
  int sprites = 0, hiddenSprites = 0;
  // Pieces of the city drawn in something other than the white while the whole city is white.
  std::vector<std::string> colouredLeftovers;
};

// An empty slot counts as not white.
bool IsWhite(const MaterialRef& m) { return m && m->name == "CaptureWhite"; }

bool UnderTagged(const GameObject& o, std::initializer_list<const char*> tags) {
  // The walk starts at the object itself and climbs to the root, so a mesh deep inside a tagged
  // car or criminal is recognised through its ancestor.
  for (const GameObject* p = &o; p; p = p->Parent())
    for (const char* t : tags)
      if (p->Tag() == t) return true;
  return false;
}

Looks LooksOf(Engine& engine) {
  Looks l;
  engine.VisitObjects([&](GameObject& o) {
    if (!o.ActiveInHierarchy()) return true;
    auto* mesh = o.GetComponent<MeshRenderer>();
    auto* sprite = o.GetComponent<SpriteRenderer>();
    if (auto* s = o.GetComponent<SwitchMaterial>()) {
      if (s->JustHideSprite) {
        // A piece without a sprite renderer still raises the total but never the hidden count, so
        // it would fail the all-white look.
        ++l.sprites;
        if (sprite && !sprite->Enabled()) ++l.hiddenSprites;
      } else if (mesh) {
        bool white = true;
        const size_t slots = s->Mulit ? static_cast<size_t>(s->MultiAmount) : 1;
        // Every slot the component covers must be white. The size check comes before the index, so
        // a MultiAmount of 3 on a mesh with two materials gives "not white" instead of reading
        // past the end.
        for (size_t i = 0; i < slots; ++i) white = white && i < mesh->materials.size() && IsWhite(mesh->materials[i]);
        // The conditional yields the counter itself, not a copy, so the increment lands in the
        // chosen field.
        ++(s->IsARoadBit ? l.roads : l.buildings);
        if (white) ++(s->IsARoadBit ? l.whiteRoads : l.whiteBuildings);
      }
    } else if (mesh && mesh->Enabled() && !UnderTagged(o, {"Criminal", "Off", "Car", "TNT", "MainCamera"}) &&
               !o.GetComponentInParent<StartAnim>()) {
      // Whatever is neither a target, a car (the bank's or one lapping the block), nor part of
      // the camera rig belongs to the city.
      bool white = !mesh->materials.empty();
      for (const MaterialRef& m : mesh->materials) white = white && IsWhite(m);
      // Only the first material's shader decides whether a mesh can be reported. One with no
      // materials, or an empty first slot, is passed over, as are shaders other than "lit".
      const std::string& shader = mesh->materials.empty() || !mesh->materials[0] ? "" : mesh->materials[0]->shader;
      if (!white && shader == "lit") l.colouredLeftovers.push_back(o.Name());
    }
    return true;
  });
  return l;
}

TEST_F(CaptureMode, EachStartButtonGivesTheCityItsLook) {
  struct Case {
    const char* button;
    bool whiteRoads, whiteBuildings;
  };
  const Case cases[] = {
      {"StartNormalMode", false, false},
      {"StartNormalModeWhiteFloor", true, false},
      {"StartNormalModeAllWhite", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    OpenMenu();
    Press(c.button, "MainMode");
    if (HasFatalFailure()) return;
    ExpectNoErrors();
    EXPECT_TRUE(UAGlobals::CPIMode);
    const Looks l = LooksOf(h_->engine());
    // With a total of zero the comparisons below would hold as 0 == 0 and prove nothing.
    ASSERT_GT(l.roads, 0);
    ASSERT_GT(l.buildings, 0);
    ASSERT_GT(l.sprites, 0);
    EXPECT_EQ(l.whiteRoads, c.whiteRoads ? l.roads : 0);
    EXPECT_EQ(l.whiteBuildings, c.whiteBuildings ? l.buildings : 0);
    // Sprites follow the buildings, not the roads: the white-floor start leaves them all visible.
    EXPECT_EQ(l.hiddenSprites, c.whiteBuildings ? l.sprites : 0);
    if (c.whiteBuildings) {
      std::string names;
      for (const std::string& n : l.colouredLeftovers) names += " " + n;
      EXPECT_TRUE(l.colouredLeftovers.empty()) << "still coloured:" << names;
    }
  }
}

TEST_F(CaptureMode, BitsBrokenOffABuildingAreWhiteOnlyInTheAllWhiteLook) {
  for (const char* button : {"StartNormalModeAllWhite", "StartNormalModeWhiteFloor"}) {
    SCOPED_TRACE(button);
    const bool allWhite = std::string(button) == "StartNormalModeAllWhite";
    OpenMenu();
    Press(button, "MainMode");
    if (HasFatalFailure()) return;
    GameObject* section = FindWithTag("ExplodableSection");
    ASSERT_NE(section, nullptr);
    auto* part = section->GetComponent<PassBitBlockColor>();
    ASSERT_NE(part, nullptr);
    // Taken as a copy before the blast, so the expected colour does not depend on what becomes of
    // the section.
    const Color paint = part->BitBlockPassCol;
    ASSERT_NE(paint, Color(1, 1, 1, 1)) << "a painted section shows the difference";
    part->ExplodeThisPart();  // what a rocket touching the section does
    h_->Frames(2);
    std::vector<GameObject*> bits = FindGameObjectsWithTag("BitBlocks");
    ASSERT_FALSE(bits.empty());
    for (GameObject* bit : bits) {
      auto* mesh = bit->GetComponent<MeshRenderer>();
      ASSERT_NE(mesh, nullptr);
      EXPECT_EQ(mesh->GetSharedMaterial()->color, allWhite ? Color(1, 1, 1, 1) : paint) << bit->Name();
    }
  }
}

// The first tap of a level, then the opening flight that ends by switching on aim and shooting.
void PlayUntilTheControlsAreHandedOver(Harness& h) {
  // The level gets a few frames to settle on its title view before the tap that starts play.
  h.Frames(5);
  h.Tap({270, 300});
  auto* shaker = h.Get<CamShake>("Main Camera");
  auto* shooter = h.Get<ShootController>("Main Camera");
  ASSERT_TRUE(shaker && shooter);
  // Both components must be on in the same frame. This is a non-fatal check, so after a failure
  // the caller still carries on with the controls off.
  EXPECT_TRUE(h.RunUntil([&] { return shaker->IsActiveAndEnabled() && shooter->IsActiveAndEnabled(); }, kSceneFrames))
      << "the opening never handed the controls over";
  h.Frame();
}

TEST_F(CaptureMode, MasksAndRapidFireReachTheLevel) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "both on" : "both off");
    OpenMenu();
    if (on) {
      // The menu clears its switches in its first frame, so that frame has to pass before the
      // clicks; otherwise it would undo them.
      h_->Frame();
      ASSERT_TRUE(h_->ClickButton("MaskToggleButton"));
      h_->Frame();
      ASSERT_TRUE(h_->ClickButton("RapidFireButton"));
    }
    Press("StartNormalMode", "MainMode");
    if (HasFatalFailure()) return;
    std::vector<GameObject*> criminals = FindGameObjectsWithTag("Criminal");
    ASSERT_FALSE(criminals.empty());
    // The head reference is set exactly when masks are on, so its mere presence is compared with
    // the switch.
    for (GameObject* c : criminals) EXPECT_EQ(bool(c->GetComponent<CheckHit>()->TheHead), on) << c->Name();
    PlayUntilTheControlsAreHandedOver(*h_);
    EXPECT_EQ(h_->Get<ShootController>("Main Camera")->AllowFastShooting, on);
  }
}

TEST_F(CaptureMode, TheCrumbleStartShowsTheNextLoopMapOnEachVisit) {
  // Opened once, outside the loop: the turn of the maps has to carry over from visit to visit
  // within one run. The third visit shows the list wrapping round.
  OpenMenu();
  const char* expected[] = {"Downtown", "Waterside", "Downtown"};
  for (const char* map : expected) {
    SCOPED_TRACE(map);
    Press("CrumbleMode", "CollapseMode");
    if (HasFatalFailure()) return;
    ExpectNoErrors();
    EXPECT_EQ(Scenes::ActiveBuildIndex(), 3);
    EXPECT_TRUE(Shown(std::string("LoopMaps/") + map));
    // The two results add up as 0 or 1 each, so a sum of 1 rules out both maps showing as well as
    // neither.
    EXPECT_EQ(Shown("LoopMaps/Downtown") + Shown("LoopMaps/Waterside"), 1) << "one map at a time";
    EXPECT_FALSE(UAGlobals::AllWhiteBuildings || UAGlobals::AllWhiteRoads);
    const int criminals = CountActiveWithTag("Criminal");
    EXPECT_GE(criminals, 8);
    // Integer division adds one rocket for each full four criminals: 8 to 11 of them give 8
    // rockets, 12 give 9.
    EXPECT_EQ(GameManager::RocketsLeft, 6 + criminals / 4) << "capture mode counts the criminals";
    Press("CPIExitButton", "CPIMenu");
    if (HasFatalFailure()) return;
  }
}

TEST_F(CaptureMode, TheCollapseSceneOutsideCaptureModeKeepsFiveRocketsAndNoLoopMap) {
  OpenScene("CollapseMode");
  h_->Seconds(0.3f);
  ExpectNoErrors();
  EXPECT_GT(CountActiveWithTag("Criminal"), 4);
  // The capture formula never gives fewer than 6, so 5 shows that it was not applied.
  EXPECT_EQ(GameManager::RocketsLeft, 5);
  EXPECT_FALSE(Shown("LoopMaps/Downtown"));
  EXPECT_FALSE(Shown("LoopMaps/Waterside"));
  EXPECT_EQ(SpawnManager::LoopNumber, 0);
  EXPECT_FALSE(Shown("Canvas/CPIExitButton"));
}

TEST_F(CaptureMode, TheExitButtonShowsOnlyInCaptureModeAndLeadsBackToTheMenu) {
  OpenScene("MainMode");
  h_->Seconds(0.2f);
  EXPECT_FALSE(Shown("Canvas/CPIExitButton"));

  OpenMenu();
  Press("StartNormalModeAllWhite", "MainMode");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(Shown("Canvas/CPIExitButton"));
  Press("CPIExitButton", "CPIMenu");
  if (HasFatalFailure()) return;
  EXPECT_EQ(Scenes::ActiveBuildIndex(), 2);
  EXPECT_FALSE(UAGlobals::CPIMode) << "the menu clears the switches again";
}

// How far the camera strays from where it stood when the rocket went off, over the next second.
float CameraStrayAfterABlast(Harness& h) {
  PlayUntilTheControlsAreHandedOver(h);
  // Measures the object the shaker is told to move, which need not be the one that carries the
  // component.
  GameObject* cam = h.Get<CamShake>("Main Camera")->TheCam.Get();
  h.Press({270, 480});
  h.Frame();
  h.Move({280, 620});
  h.Frames(3);
  h.Release();
  // Handing over the controls clears an old request, so a raised flag here comes from this shot.
  // It is raised in capture mode too, where the shaker leaves it waiting.
  EXPECT_TRUE(h.RunUntil([] { return CamShake::Shake; }, kSceneFrames)) << "no rocket went off";
  const Vec3 rest = cam->Position();
  float stray = 0;
  for (int i = 0; i < 60; ++i) {
    h.Frame();
    // Keeps the largest distance, since a shake ends with the camera back at rest and the last
    // frame alone could read as no movement.
    stray = std::fmax(stray, glm::length(cam->Position() - rest));
  }
  return stray;
}

TEST_F(CaptureMode, ABlastShakesTheCameraOnlyOutsideCaptureMode) {
  OpenScene("MainMode");
  EXPECT_GT(CameraStrayAfterABlast(*h_), 0.05f);

  OpenMenu();
  Press("StartNormalMode", "MainMode");
  if (HasFatalFailure()) return;
  // Exactly zero, with no tolerance: a camera that is left alone subtracts to nothing.
  EXPECT_EQ(CameraStrayAfterABlast(*h_), 0.0f);
}

}  // namespace
}  // namespace rc
