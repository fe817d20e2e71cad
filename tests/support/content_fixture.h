#pragma once
// A content folder of its own per test, so that a test's scenes and templates are in plain view.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/harness.h"

namespace rc::test {

/// Gives each test its own content folder (scenes/, templates/) written by the test itself;
/// `Start` plays a scene from it headless.
class ContentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Parameterised tests have a "/" in their names; keep the folder flat.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = std::filesystem::temp_directory_path() / ("rubble-content-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "scenes");
    std::filesystem::create_directories(dir_ / "templates");
    Write("scenes/scenes.json", R"({"scenes": ["First", "Second"]})");
  }
  void TearDown() override {
    harness_.reset();
    std::filesystem::remove_all(dir_);
  }
  /// Copies the game's own templates, materials, sprites, animations and sounds into this test's
  /// folder, so its scenes can place the real pieces.
  void CopyGameContent() {
    const std::filesystem::path game = RUBBLE_CONTENT_DIR;
    for (const char* sub : {"templates", "levels", "materials", "sprites", "anims", "sounds"})
      if (std::filesystem::exists(game / sub))
        std::filesystem::copy(game / sub, dir_ / sub,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
  }
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((dir_ / rel).parent_path());
    std::ofstream(dir_ / rel) << text;
  }
  Harness& Start(const std::string& scene, Harness::Options o = {}) {
    o.contentDir = dir_.string();
    o.scene = scene;
    harness_.reset();  // one game at a time, as a fresh launch would have it
    harness_ = std::make_unique<Harness>(o);
    return *harness_;
  }
  std::filesystem::path dir_;
  std::unique_ptr<Harness> harness_;
};

}  // namespace rc::test
