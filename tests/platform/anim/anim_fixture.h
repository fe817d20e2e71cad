#pragma once
// A content folder of its own per test, with a component whose fields and methods clips drive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim.h"
#include "platform/harness.h"
#include "platform/registry.h"
#include "platform/scene.h"

namespace rc::test {

/// Fields of every animatable kind, and methods that note their calls.
class Gauge : public Component {
  RC_COMPONENT_CLASS(Gauge)
 public:
  static inline std::vector<std::string> Calls;
  float level = 0;
  int size = 0;
  Color tint{1, 1, 1, 1};
  Vec2 offset{0, 0};
  std::string label;  // not animatable

  void Done() { Calls.push_back(Owner().Name() + ".Done"); }
  void Note(const std::string& what) { Calls.push_back(Owner().Name() + ".Note:" + what); }
  void RemoveSelf() { Destroy(&Owner()); }
  void StopAnimator() {
    Calls.push_back(Owner().Name() + ".Stop");
    if (auto* a = Owner().GetComponent<Animator>()) a->SetEnabled(false);
  }

  static void Describe(ClassBuilder<Gauge>& c) {
    c.Field("level", &Gauge::level)
        .Field("size", &Gauge::size)
        .Field("tint", &Gauge::tint)
        .Field("offset", &Gauge::offset)
        .Field("label", &Gauge::label);
    c.Method("Done", &Gauge::Done)
        .Method("Note", &Gauge::Note)
        .Method("StopAnimator", &Gauge::StopAnimator)
        .Method("RemoveSelf", &Gauge::RemoveSelf);
  }
};

class AnimFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("rubble-anim-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    for (const char* sub : {"scenes", "templates", "anims"}) std::filesystem::create_directories(dir_ / sub);
    Write("scenes/scenes.json", R"({"scenes": ["Main"]})");
    Gauge::Calls.clear();
  }
  void TearDown() override {
    harness_.reset();
    std::filesystem::remove_all(dir_);
  }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }

  /// Writes the scene "Main" and plays it.
  Harness& Start(const std::string& sceneJson) {
    Write("scenes/Main.json", sceneJson);
    Harness::Options o;
    o.contentDir = dir_.string();
    o.scene = "Main";
    harness_.reset();  // one engine at a time
    harness_ = std::make_unique<Harness>(o);
    return *harness_;
  }

  /// One object "A" with an Animator on controller `controller` and a Gauge, child "Kid".
  Harness& StartWith(const std::string& controllerJson) {
    Write("anims/Test.json", controllerJson);
    return Start(R"({"objects": [{"name": "A",
        "components": [{"type": "Animator", "controller": "Test"}, {"type": "Gauge"}],
        "children": [{"name": "Kid", "components": [{"type": "Gauge"}]}]}]})");
  }

  Animator& Anim() { return *harness_->Get<Animator>("A"); }
  GameObject& Obj(const std::string& name) { return *harness_->Find(name); }
  const std::vector<std::string>& Errors() { return harness_->engine().Errors(); }

  std::filesystem::path dir_;
  std::unique_ptr<Harness> harness_;
};

/// A controller with one state playing one clip.
inline std::string OneClip(const std::string& clipJson, const std::string& params = "{}") {
  return R"({"parameters": )" + params + R"(, "layers": [{"default": "S", "states": {"S": {"clip": "C"}}}],
             "clips": {"C": )" +
         clipJson + "}}";
}

}  // namespace rc::test
