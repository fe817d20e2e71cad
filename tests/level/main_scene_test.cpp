// The shipped boot and main-mode scenes, played headless: references hold, the first tap and
// the screen's buttons behave, and the boot hands over to the first level.
#include <gtest/gtest.h>

#include <filesystem>

#include "level/GameManager.h"
#include "level/SavedProgress.h"
#include "platform/content.h"
#include "platform/harness.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace rc {
namespace {

Harness::Options InScene(const std::string& scene) {
  Harness::Options o;
  o.scene = scene;
  return o;
}

bool Shown(Harness& h, const std::string& path) {
  GameObject* o = h.Find(path);
  return o && o->ActiveInHierarchy();
}

TEST(MainScene, LoadsCleanlyWithEveryReferenceOfTheControllerSet) {
  Harness h(InScene("MainMode"));
  ASSERT_TRUE(h.engine().Errors().empty()) << h.engine().Errors().front();
  auto* gm = h.Get<GameManager>("GameManager");
  ASSERT_NE(gm, nullptr);
  // The references the level reads every frame or at its end.
  EXPECT_TRUE(gm->LevelNumber);
  EXPECT_TRUE(gm->RocketsLeftNumber);
  EXPECT_TRUE(gm->ProgressSlider);
  EXPECT_TRUE(gm->TotalCoinsText);
  EXPECT_TRUE(gm->TopPanel);
  EXPECT_TRUE(gm->WinPanel);
  EXPECT_TRUE(gm->LosePanel);
  EXPECT_TRUE(gm->ContinueButton);
  EXPECT_TRUE(gm->UnlockWorldText);
  EXPECT_EQ(gm->UnlockWorldIcons.size(), 2u);
  EXPECT_EQ(gm->UnlockWorldSprites.size(), 8u);
  for (auto& s : gm->UnlockWorldSprites) EXPECT_TRUE(s);
}

// The level lists are only checked for existence when the scene loads, and each level is read
// on first use. Every shipped template must read cleanly, or the game would find out mid-play.
TEST(MainScene, EveryTemplateFileReadsCleanly) {
  Harness h(InScene("MainMode"));
  ASSERT_TRUE(h.engine().Errors().empty()) << h.engine().Errors().front();
  int read = 0;
  for (const auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(h.engine().Content().Dir()) / "templates")) {
    if (e.path().extension() != ".json") continue;
    const std::string name = e.path().stem().string();
    EXPECT_NE(LoadTemplate(name), nullptr) << name;
    ++read;
  }
  EXPECT_GT(read, 0);
  EXPECT_TRUE(h.engine().Errors().empty()) << h.engine().Errors().front();
}

TEST(MainScene, TheFirstLevelShowsItsLabelsAndCountsItsRockets) {
  Harness h(InScene("MainMode"));
  h.Seconds(0.1f);
  EXPECT_EQ(h.Get<Text>("Canvas/TopPanel/LevelNumber")->text, "Level 1");
  EXPECT_EQ(h.Get<Text>("Canvas/LevelText2")->text, "Level 1");
  EXPECT_GT(GameManager::MenLeftGlobal, 0);
  EXPECT_EQ(GameManager::RocketsLeft, 6 + GameManager::MenLeftGlobal / 4);
  h.Frame();
  EXPECT_EQ(h.Get<Text>("Canvas/TopPanel/RocketsLeftNumber")->text, std::to_string(GameManager::RocketsLeft));
}

TEST(MainScene, ATouchOnTheSettingsButtonOpensOptionsAndDoesNotStartPlay) {
  Harness h(InScene("MainMode"));
  h.Frame();
  ASSERT_TRUE(h.ClickButton("SettingsButton"));
  h.Frame();
  EXPECT_FALSE(GameManager::GameStarted);
  EXPECT_TRUE(Shown(h, "Canvas/SettingsOptions"));
  ASSERT_TRUE(h.ClickButton("SettingsButton"));
  h.Frame();
  EXPECT_FALSE(Shown(h, "Canvas/SettingsOptions"));
  // A touch away from every button deselects the settings button and starts play.
  h.Tap({270, 300});
  EXPECT_TRUE(GameManager::GameStarted);
  EXPECT_FALSE(Shown(h, "Canvas/TapToPlay"));
  EXPECT_FALSE(Shown(h, "Canvas/SettingsButton"));
}

TEST(MainScene, BootHandsOverToTheFirstLevel) {
  Harness h(InScene("Boot"));
  h.Seconds(3.0f);
  EXPECT_EQ(Scenes::ActiveName(), "MainMode");
  EXPECT_EQ(Scenes::ActiveBuildIndex(), 1);
  EXPECT_NE(FindWithTag("AdsManager"), nullptr) << "the ad controller survives the load";
  EXPECT_EQ(Prefs::GetInt(Keys::Progress), 1);
}

}  // namespace
}  // namespace rc
