/*
 * Launches a small settings scene with chosen stored integers, then checks that the sprites on its
 * two toggles, the values in Prefs and the haptic pulse counter agree. The fixture writes the
 * sprites and the scene before each test, Open starts that scene and runs one frame, and the tests
 * press buttons or call the component and read the results back. In both settings 0 stands for on
 * and 1 for off, and the same number picks the sprite from the component's list.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/haptics.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "settings/HapticGate.h"
#include "settings/HapticOnCamOn.h"
#include "support/content_fixture.h"

namespace rc::test {
namespace {

// A settings panel with the two toggles bound to the component by name, as the game's scenes do.
class SettingsPanel : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    Write("sprites/settings.json", R"({
      "Scene": {"kind": "rect", "width": 4, "height": 4},
      "HapticOn": {"kind": "rect", "width": 4, "height": 4}, "HapticOff": {"kind": "rect", "width": 4, "height": 4},
      "ShakeOn": {"kind": "rect", "width": 4, "height": 4}, "ShakeOff": {"kind": "rect", "width": 4, "height": 4}})");
    // List position is the stored value: entry 0 is the on look and entry 1 the off look, so
    // swapping them would invert what the tests expect. The toggles are 300 wide with centres 500
    // apart, which leaves a gap of 200 between them.
    Write("scenes/First.json", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "HapticToggle", "components": [
          {"type": "RectTransform", "anchoredPosition": [-250, 0], "sizeDelta": [300, 200]},
          {"type": "Image", "sprite": "Scene"},
          {"type": "Button", "onClick": [{"object": "Settings", "component": "HapticOnCamOn", "method": "SwitchHaptic"}]}]},
        {"name": "ShakeToggle", "components": [
          {"type": "RectTransform", "anchoredPosition": [250, 0], "sizeDelta": [300, 200]},
          {"type": "Image", "sprite": "Scene"},
          {"type": "Button", "onClick": [{"object": "Settings", "component": "HapticOnCamOn", "method": "SwitchShakes"}]}]}]},
      {"name": "Settings", "components": [{"type": "HapticOnCamOn",
        "HapticButton": "Canvas/HapticToggle", "CamSHakeButton": "Canvas/ShakeToggle",
        "Haptics": ["HapticOn", "HapticOff"], "CamShakes": ["ShakeOn", "ShakeOff"]}]}]})");
  }

  Harness& Open(std::vector<std::pair<std::string, int>> stored = {}) {
    Harness::Options o;
    o.setInts = std::move(stored);
    Harness& h = Start("First", o);
    h.Frame();
    return h;
  }

  std::string Look(const std::string& toggle) const {
    auto* img = harness_->Get<Image>("Canvas/" + toggle);
    // A missing image and an image without a sprite both come back as text, so a comparison fails
    // with a readable value instead of dereferencing null.
    return img && img->GetSprite() ? img->GetSprite()->name : "<none>";
  }
};

struct StoredCase {
  int haptic, shake;
  const char* hapticLook;
  const char* shakeLook;
};

TEST_F(SettingsPanel, ShowsTheStoredSettingsOnOpening) {
  // The two mixed rows show that each toggle reads its own key: with 1 and 0 stored, only the
  // haptic toggle may show its off look.
  const StoredCase cases[] = {{0, 0, "HapticOn", "ShakeOn"},
                              {1, 0, "HapticOff", "ShakeOn"},
                              {0, 1, "HapticOn", "ShakeOff"},
                              // Neither on nor off: the scene's own look stays.
                              {2, -1, "Scene", "Scene"}};
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "Haptic " << c.haptic << ", CamShake " << c.shake);
    harness_.reset();
    Open({{"Haptic", c.haptic}, {"CamShake", c.shake}});
    EXPECT_EQ(Look("HapticToggle"), c.hapticLook);
    EXPECT_EQ(Look("ShakeToggle"), c.shakeLook);
    EXPECT_TRUE(harness_->engine().Errors().empty()) << "an unusual stored value is not a scene fault";
  }
}

TEST_F(SettingsPanel, NewPlayerHasBothOnAndPressingTwiceReturnsToOn) {
  struct Toggle {
    const char* button;
    const char* key;
    const char* otherKey;
    const char* on;
    const char* off;
  } toggles[] = {{"HapticToggle", "Haptic", "CamShake", "HapticOn", "HapticOff"},
                 {"ShakeToggle", "CamShake", "Haptic", "ShakeOn", "ShakeOff"}};
  for (const Toggle& t : toggles) {
    SCOPED_TRACE(t.button);
    harness_.reset();
    Harness& h = Open();
    EXPECT_EQ(Look(t.button), t.on);

    ASSERT_TRUE(h.ClickButton(t.button));
    EXPECT_EQ(Prefs::GetInt(t.key), 1);
    EXPECT_EQ(Look(t.button), t.off);
    EXPECT_EQ(Prefs::GetInt(t.otherKey), 0) << "one toggle flipped the other setting";

    ASSERT_TRUE(h.ClickButton(t.button));
    EXPECT_EQ(Prefs::GetInt(t.key), 0);
    EXPECT_EQ(Look(t.button), t.on);
  }
}

TEST_F(SettingsPanel, StoredTwoIgnoresPressesAndSilencesEveryPulse) {
  Harness& h = Open({{"Haptic", 2}});
  // Checking after each press catches a value that leaves 2 on the first press and returns to it
  // on the second.
  for (int press = 1; press <= 2; ++press) {
    ASSERT_TRUE(h.ClickButton("HapticToggle"));
    EXPECT_EQ(Prefs::GetInt("Haptic"), 2) << "after press " << press;
    EXPECT_EQ(Look("HapticToggle"), "Scene") << "after press " << press;
  }

  int before = Haptics::PulseCount();
  HapticPulse();
  EXPECT_EQ(Haptics::PulseCount(), before);

  // The same gate does pulse once the player is back on a plain setting.
  Prefs::SetInt("Haptic", 0);
  // Prefs was written directly, with no button press or reload, so this pulse counts only if the
  // gate reads the stored value at the time of the call.
  HapticPulse();
  EXPECT_EQ(Haptics::PulseCount(), before + 1);
}

TEST_F(SettingsPanel, TurningHapticsOffSilencesThePulsesAtOnce) {
  Harness& h = Open();
  int before = Haptics::PulseCount();
  HapticPulse();
  // Proves that pulses get through while the setting is on; without it, the unchanged count below
  // could hold simply because nothing ever pulsed.
  ASSERT_EQ(Haptics::PulseCount(), before + 1);
  ASSERT_TRUE(h.ClickButton("HapticToggle"));
  HapticPulse();
  EXPECT_EQ(Haptics::PulseCount(), before + 1);
}

TEST_F(SettingsPanel, MissingLookIsReportedButTheSettingStillFlips) {
  Write("scenes/Second.json", R"({"objects": [
    {"name": "HapticToggle", "components": [{"type": "Image", "sprite": "Scene"}]},
    {"name": "Settings", "components": [{"type": "HapticOnCamOn", "HapticButton": "HapticToggle", "Haptics": ["HapticOn"]}]}]})");
  Harness& h = Start("Second");
  h.Frame();
  auto* img = h.Get<Image>("HapticToggle");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->GetSprite()->name, "HapticOn");
  // Called directly because this scene's toggle has an Image but no Button to click.
  h.Get<HapticOnCamOn>("Settings")->SwitchHaptic();
  EXPECT_EQ(Prefs::GetInt("Haptic"), 1);
  // The flip asks for entry 1 of a one-entry list, so the sprite from entry 0 stays.
  EXPECT_EQ(img->GetSprite()->name, "HapticOn");
  const auto& errors = h.engine().Errors();
  // The camera-shake button is not wired at all, and the haptic list lacks its "off" look.
  bool namesList = false;
  for (const auto& e : errors) namesList |= e.find("Haptics has no entry 1") != std::string::npos;
  EXPECT_TRUE(namesList);
}

}  // namespace
}  // namespace rc::test
