#pragma once
// A small aiming range: ground, a camera carrying the aim control and the shooting component,
// the aim area with its marker, target points and aim ray, the probe ball and the game's own
// rocket template. Played through the real input path (press, move, release in pixels).
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "aim/MoveCam.h"
#include "aim/RayBallChecker.h"
#include "aim/ShootController.h"
#include "level/GameManager.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "rockets/RocketController.h"
#include "shop/UpGradeManager.h"
#include "support/content_fixture.h"

namespace rc::test {

struct AimRange {
  /// Extra fields of the MoveCam component, as JSON members (",\"MaxBottom\": -300").
  std::string moveCamFields;
  /// Extra root objects, comma-separated JSON.
  std::string objects;
  /// The marker's local height.
  float aimerHeight = 0;
  Harness::Options options;
  /// Runs after the scene is built and before its components' first frame (class-wide flags
  /// that components read only at their start).
  std::function<void()> beforeFirstFrame;
};

class AimFixture : public ContentFixture {
 protected:
  /// World units per aim-area unit; the marker's local units are multiplied by this.
  static constexpr float kAreaScale = 4;
  /// Pixels per aim-area unit (the aim control's default sensitivity).
  static constexpr float kPixelsPerUnit = 250;
  /// Where the first press puts the marker (local x and z).
  static constexpr float kNearEdge = 0.084f;
  static constexpr float kFarEdge = 2.584f;

  void SetUp() override {
    ContentFixture::SetUp();
    CopyGameContent();
  }

  /// Plays the range with rockets to spare and a rocket speed of 70.
  using Range = AimRange;
  Harness& Play(const Range& r = Range()) {
    std::string scene = R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "scale": [300, 1, 300],
       "components": [{"type": "BoxCollider"}]},
      {"name": "Catcher", "position": [0, -11, 0], "components": [{"type": "BoxCollider", "size": [300, 20, 300]}]},
      {"name": "Main Camera", "tag": "MainCamera", "position": [5, 20, -15], "rotation": [45, 0, 0],
       "components": [
         {"type": "Camera", "fieldOfView": 60},
         {"type": "MoveCam", "Aimer": "AimArea/Aimer")" +
                        r.moveCamFields + R"(},
         {"type": "ShootController", "Rocket": "Rocket",
          "ShootFrom": "Main Camera/ShootFrom", "ShootFromLeft": "Main Camera/ShootFromLeft",
          "ShootFromMiddle": "Main Camera/ShootFromMiddle",
          "TargetCurrentPos": "AimArea/Aimer/Target", "SplitPos1": "AimArea/Aimer/Split1",
          "SplitPos2": "AimArea/Aimer/Split2", "CrossHair": "Probe/CrossHair", "RayBall": "Probe"}],
       "children": [
         {"name": "ShootFrom", "position": [0, -2, 2], "rotation": [90, 0, 0]},
         {"name": "ShootFromLeft", "position": [-2, -2, 2], "rotation": [90, 0, 0]},
         {"name": "ShootFromMiddle", "position": [2, -2, 2], "rotation": [90, 0, 0]}]},
      {"name": "AimArea", "scale": [4, 4, 4], "children": [
        {"name": "Aimer", "layer": 2, "position": [0.084, )" +
                        std::to_string(r.aimerHeight) + R"(, 0.084], "children": [
          {"name": "Target", "layer": 2},
          {"name": "Split1", "layer": 2, "position": [-0.5, 0, 0]},
          {"name": "Split2", "layer": 2, "position": [0.5, 0, 0]},
          {"name": "Ray", "layer": 2, "position": [0, 10, 0], "rotation": [90, 0, 0],
           "components": [{"type": "FinalAimChecker", "RayBall": "Probe"}]}]}]},
      {"name": "Probe", "layer": 2, "active": false, "position": [0, 30, 0], "components": [
        {"type": "RayBallChecker"},
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "SphereCollider", "isTrigger": true, "radius": 1.5}],
       "children": [{"name": "CrossHair", "layer": 2, "active": false}]})";
    if (!r.objects.empty()) scene += "," + r.objects;
    scene += "]}";
    Write("scenes/First.json", scene);
    Harness& h = Start("First", r.options);
    UpGradeManager::RocketSpeed = 70;
    UpGradeManager::BlastRadius = 12;
    UpGradeManager::BlastPower = 1100;
    UpGradeManager::CoinEarnings = 1;
    GameManager::RocketsLeft = 10;
    if (r.beforeFirstFrame) r.beforeFirstFrame();
    h.Frame();  // the components' first frame
    return h;
  }

  Harness& h() { return *harness_; }
  MoveCam* Aim() { return h().Get<MoveCam>("Main Camera"); }
  ShootController* Shooter() { return h().Get<ShootController>("Main Camera"); }
  GameObject* Aimer() { return h().Find("AimArea/Aimer"); }
  GameObject* Probe() { return h().Find("Probe"); }
  float FieldOfView() { return h().Get<Camera>("Main Camera")->fieldOfView; }

  /// A finger down at `from`, moved by `delta` pixels, held for a frame; not released.
  void Drag(Vec2 from, Vec2 delta) {
    h().Press(from);
    h().Frame();
    h().Move(from + delta);
    h().Frame();
  }
  /// A whole drag: down, move, lift.
  void Swipe(Vec2 from, Vec2 delta) {
    Drag(from, delta);
    h().Release();
    h().Frame();
  }

  /// Active rockets, in creation order.
  std::vector<GameObject*> Rockets() { return FindGameObjectsWithTag("Rocket"); }
  /// Every rocket ever spawned, flying or spent.
  std::vector<GameObject*> AllRockets() {
    std::vector<GameObject*> out;
    h().engine().VisitObjects([&](GameObject& o) {
      if (o.GetComponent<RocketController>()) out.push_back(&o);
      return true;
    });
    return out;
  }
  /// Runs until no rocket is flying; false if one still is after `seconds`.
  bool UntilAllDetonated(float seconds = 5) {
    return h().RunUntil([&] { return Rockets().empty(); }, static_cast<int>(seconds * 60));
  }
};

}  // namespace rc::test
