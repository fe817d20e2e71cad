/*
 * Builds a complete small game in JSON files and starts it, so that tests can play the win and
 * lose flow without the shipped levels. SetUp writes the sprites, seven stage templates and the
 * scene that ties them to the controller and the loader. A test may then rewrite a stage to change
 * its criminal count, and must do so before Play, which starts the engine with the chosen saved
 * values. Lookups, kills and visibility checks work on the running scene, so they come after Play.
 */
#pragma once
// A small main-mode scene of its own: the level controller and level loading with seven stage
// templates whose criminal counts the tests choose, and plain stand-ins for the panels.
#include <string>

#include "ads/AdsManager.h"
#include "level/GameManager.h"
#include "level/SavedProgress.h"
#include "level/SpawnManager.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "support/content_fixture.h"
#include "targets/CheckHit.h"

namespace rc::test {

class LevelFixture : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    Write("scenes/scenes.json", R"({"scenes": ["Boot", "Level"]})");
    Write("scenes/Boot.json", R"({"objects": []})");
    Write("sprites/worlds.json", WorldSprites());
    // Stage 4 gets one criminal and the others three. A test that needs other numbers calls
    // WriteStage again, which writes the same file anew.
    for (int stage = 1; stage <= 7; ++stage) WriteStage(stage, stage == 4 ? 1 : 3);
    WriteScene();
  }

  /// A stage template holding `criminals` criminals in the open: tagged "Criminal", with the
  /// criminal's own CheckHit so that they die the way a blast kills them.
  void WriteStage(int stage, int criminals) {
    std::string kids;
    for (int i = 0; i < criminals; ++i) {
      // JSON allows no trailing comma, so one goes before each entry but the first. Zero criminals
      // leave an empty list, which is still valid.
      if (i) kids += ",";
      // Criminals stand 2 apart along x, so three of them are at 0, 2 and 4 and do not share a
      // place.
      kids += R"({"name": "Criminal)" + std::to_string(i) + R"(", "tag": "Criminal", "position": [)" +
              std::to_string(i * 2) + R"(, 0, 0], "components": [{"type": "CheckHit"}]})";
    }
    Write("templates/Stage" + std::to_string(stage) + ".json",
          R"({"name": "Stage)" + std::to_string(stage) + R"(", "children": [)" + kids + "]}");
  }

  // Defines World0 to World7, the same names that WriteScene lists in UnlockWorldSprites; a change
  // to the names or the count has to be made in both.
  static std::string WorldSprites() {
    std::string s = "{";
    for (int i = 0; i < 8; ++i)
      s += std::string(i ? "," : "") + "\"World" + std::to_string(i) + "\": {\"kind\": \"rect\"}";
    return s + "}";
  }

  void WriteScene() {
    // The null fills slot 0 so that the index equals the stage number. Worlds 1 and 8 share this
    // list, which lets tests reach the first and the last world with the same seven templates.
    std::string levels = R"([null, "Stage1", "Stage2", "Stage3", "Stage4", "Stage5", "Stage6", "Stage7"])";
    std::string sprites = "[";
    for (int i = 0; i < 8; ++i) sprites += std::string(i ? ", " : "") + "\"World" + std::to_string(i) + "\"";
    sprites += "]";
    // The controller finds its panels by path, so renaming or moving an object under Canvas means
    // changing its path here too. Panels that start inactive let a test see when the game shows
    // them.
    Write("scenes/Level.json", R"({"objects": [
      {"name": "Controller", "components": [
        {"type": "GameManager", "WinPanel": "Canvas/WinPanel", "LosePanel": "Canvas/LosePanel",
         "ContinueButton": "Canvas/WinPanel/ContinueButton", "BottomPanel": "Canvas/BottomPanel",
         "CoinAwaredText": "Canvas/WinPanel/Reward", "Time3AwardedText": "Canvas/WinPanel/Reward3",
         "UnlockedNewWorld": "Canvas/Unlock", "UnlockWorldText": "Canvas/Unlock/Text",
         "UnlockWorldIcons": ["Canvas/Unlock/Icon0", "Canvas/Unlock/Icon1"],
         "UnlockWorldSprites": )" + sprites +
                                   R"(,
         "CoinCount": "Canvas/CoinCount", "ProgressionPanel": "Canvas/StageBar",
         "TapToPlay": "Canvas/TapToPlay", "BonusMessage": "Canvas/Bonus"}]},
      {"name": "Loader", "components": [
        {"type": "SpawnManager", "World1Levels": )" +
                                   levels + R"(, "World8Levels": )" + levels + R"(}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "WinPanel", "active": false, "children": [
          {"name": "ContinueButton", "active": false},
          {"name": "Reward", "components": [{"type": "Text"}]},
          {"name": "Reward3", "components": [{"type": "Text"}]}]},
        {"name": "LosePanel", "active": false},
        {"name": "BottomPanel"},
        {"name": "TapToPlay"},
        {"name": "Bonus", "active": false},
        {"name": "CoinCount"},
        {"name": "StageBar"},
        {"name": "Unlock", "active": false, "children": [
          {"name": "Text", "components": [{"type": "Text"}]},
          {"name": "Icon0", "components": [{"type": "Image"}]},
          {"name": "Icon1", "components": [{"type": "Image"}]}]}]}]})");
  }

  // The values are passed as start options, so a test can begin at a given stage or coin count
  // without playing up to it.
  Harness& Play(std::vector<std::pair<std::string, int>> ints = {},
                std::vector<std::pair<std::string, float>> floats = {}) {
    Harness::Options o;
    o.setInts = std::move(ints);
    o.setFloats = std::move(floats);
    return Start("Level", o);
  }

  // Needs a started scene, since the harness is used without a check.
  GameManager* Controller() { return harness_->Get<GameManager>("Controller"); }

  /// Kills criminals as a blast does, through their CheckHit.
  static void KillAll() {
    for (GameObject* c : FindGameObjectsWithTag("Criminal")) Kill(*c);
  }
  // Needs at least one object tagged "Criminal" in the scene, because the result is used directly.
  static void KillOne() { Kill(*FindWithTag("Criminal")); }
  static void Kill(GameObject& criminal) {
    auto* hit = criminal.GetComponent<CheckHit>();
    // A failed ASSERT leaves only this function: the test is marked as failed, but KillAll goes on
    // to the next criminal and the test body continues.
    ASSERT_NE(hit, nullptr) << criminal.Name() << " has no CheckHit";
    hit->YouGotMe();
  }
  // An object counts as shown only if its parents are active too, so an active button in a hidden
  // panel gives false. A path that finds nothing also gives false, so a misspelt one looks like a
  // hidden panel.
  bool Shown(const std::string& path) {
    GameObject* o = harness_->Find(path);
    return o && o->ActiveInHierarchy();
  }
};

}  // namespace rc::test
