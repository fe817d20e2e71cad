#pragma once
// A flat test ground with the game's own templates (criminals, ragdolls, blasts, crates) and a
// scene each test fills with what it needs; blasts are set off from the test.
#include <filesystem>
#include <string>

#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "shop/UpGradeManager.h"
#include "support/content_fixture.h"

namespace rc::test {

class BlastFixture : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    namespace fs = std::filesystem;
    const fs::path game = RUBBLE_CONTENT_DIR;
    for (const char* sub : {"templates", "materials", "sprites", "anims", "sounds"})
      if (fs::exists(game / sub))
        fs::copy(game / sub, dir_ / sub, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }

  /// Plays a scene of a static ground (top at y = 0) plus `objects` (JSON object descriptions,
  /// comma-separated), with the upgrade values a fresh install publishes.
  Harness& Arena(const std::string& objects, Harness::Options o = {}) {
    std::string scene = R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "scale": [200, 1, 200],
       "components": [{"type": "BoxCollider"}]})";
    if (!objects.empty()) scene += "," + objects;
    scene += "]}";
    Write("scenes/First.json", scene);
    Harness& h = Start("First", o);
    UpGradeManager::BlastRadius = 12;
    UpGradeManager::BlastPower = 1100;
    UpGradeManager::CoinEarnings = 1;
    return h;
  }

  /// A copy of a template at a world position, facing the world's forward.
  static GameObject* Spawn(const std::string& tmpl, Vec3 at) { return Instantiate(LoadTemplate(tmpl), at, Identity()); }

  /// Live objects carrying a component of type T (active or not).
  template <class T>
  static int CountWith(Harness& h) {
    int n = 0;
    h.engine().VisitObjects([&](GameObject& o) {
      if (o.GetComponent<T>()) ++n;
      return true;
    });
    return n;
  }
  template <class T>
  static T* FirstWith(Harness& h) {
    T* found = nullptr;
    h.engine().VisitObjects([&](GameObject& o) {
      found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
};

}  // namespace rc::test
