#pragma once
// A content folder of its own per test, holding one small UI scene written in the test, so the
// layout under test is in plain view.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/harness.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/ui/draw_list.h"

namespace rc::test {

/// Counts the clicks that buttons bound from scene data deliver.
class UiProbe : public Component {
  RC_COMPONENT_CLASS(UiProbe)
 public:
  static inline std::vector<std::string> Calls;
  void Click() { Calls.push_back(Owner().Name() + ".Click"); }
  void ClickWith(std::string arg) { Calls.push_back(Owner().Name() + ".ClickWith(" + arg + ")"); }
  static void Describe(ClassBuilder<UiProbe>& c) {
    c.Method("Click", &UiProbe::Click).Method("ClickWith", &UiProbe::ClickWith);
  }
};

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("rubble-ui-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "scenes");
    std::filesystem::create_directories(dir_ / "templates");
    std::filesystem::create_directories(dir_ / "sprites");
    Write("scenes/scenes.json", R"({"scenes": ["Ui"]})");
    UiProbe::Calls.clear();
  }
  void TearDown() override {
    harness_.reset();
    std::filesystem::remove_all(dir_);
  }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  /// Writes the scene "Ui" with these root objects and starts it on a screen of this size.
  Harness& Start(const std::string& objectsJson, int width = 540, int height = 960, bool drawUi = true) {
    Write("scenes/Ui.json", "{\"objects\": " + objectsJson + "}");
    Harness::Options o;
    o.contentDir = dir_.string();
    o.scene = "Ui";
    o.screenWidth = width;
    o.screenHeight = height;
    o.drawUi = drawUi;
    harness_ = std::make_unique<Harness>(o);
    EXPECT_TRUE(harness_->engine().Errors().empty()) << harness_->engine().Errors().front();
    return *harness_;
  }
  UiRect RectOf(const std::string& name) {
    UiRect r;
    GameObject* o = harness_->Find(name);
    EXPECT_NE(o, nullptr) << name;
    if (o) {
      EXPECT_TRUE(UI::ScreenRect(*o, &r)) << name << " is not on an active canvas";
    }
    return r;
  }
  std::filesystem::path dir_;
  std::unique_ptr<Harness> harness_;
};

/// A root canvas object holding `children` (a JSON array of objects).
inline std::string CanvasJson(const std::string& children, int sortingOrder = 0, const std::string& name = "Canvas") {
  return R"({"name": ")" + name + R"(", "components": [{"type": "Canvas", "sortingOrder": )" +
         std::to_string(sortingOrder) + R"(}], "children": )" + children + "}";
}

/// A fixed-size element anchored at `anchor`, its centre `pos` reference pixels from it.
inline std::string RectJson(const std::string& anchor, const std::string& pos, const std::string& size) {
  return R"({"type": "RectTransform", "anchorMin": )" + anchor + R"(, "anchorMax": )" + anchor +
         R"(, "anchoredPosition": )" + pos + R"(, "sizeDelta": )" + size + "}";
}

}  // namespace rc::test
