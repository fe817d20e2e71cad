// Whatever kind of content file is broken, the error names the file and the JSON path, and the
// scene that is running stays.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/anim.h"
#include "platform/scene.h"
#include "support/content_fixture.h"

namespace rc::test {
namespace {

// Breaks one content file at a time while a small scene is running and checks what the engine
// reports. SetUp puts down First.json, whose single object, Stays, is the sign that play goes on.
// A test writes its faulty files, calls Start, and then reads the engine's error list, where the
// number of entries matters as much as their text.
class ContentFaults : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    Write("scenes/First.json", R"({"objects": [{"name": "Stays"}]})");
  }
};

TEST_F(ContentFaults, ABrokenFileLoadedDuringPlayIsNamedAndThePlayGoesOn) {
  struct Case {
    const char* what;
    const char* file;
    const char* text;
    std::function<void()> load;
    const char* path;
    const char* mention;
  };
  const Case cases[] = {
      {"template with a number beyond a double", "templates/Broken.json",
       R"({"name": "B", "components": [{"type": "Text", "fontSize": 1e400}]})", [] { LoadTemplate("Broken"); },
       "/components/0/fontSize", "number overflow"},
      {"anim with a number beyond a double", "anims/Broken.json", R"({"clips": {"Idle": {"length": -1e400}}})",
       [] { Anim::LoadController("Broken"); }, "/clips/Idle/length", "number overflow"},
      {"material with a number beyond a double", "materials/broken.json", R"({"Red": {"color": [1e999, 0, 0]}})",
       [] { FindMaterial("Red"); }, "/Red/color/0", "number overflow"},
      {"sprite with a number beyond a float", "sprites/broken.json", R"({"Dot": {"kind": "circle", "width": 1e300}})",
       [] { FindSprite("Dot"); }, "/Dot/width", "too large"},
      {"sound with a fractional voice cap", "sounds/broken.json", R"({"Boom": {"recipe": "explosion", "voices": 1.5}})",
       [] { FindSound("Boom"); }, "/Boom/voices", "whole number"},
      {"sound ducking beyond silence", "sounds/broken.json", R"({"Boom": {"recipe": "explosion", "duck": 2}})",
       [] { FindSound("Boom"); }, "/Boom/duck", "0 to 1"},
      {"anim named by an absolute path", "anims/Unused.json", "{}", [] { Anim::LoadController("/etc/passwd"); }, "/",
       "not an anim file name"},
      {"template named into another folder", "scenes/Unused.json", "{}", [] { LoadTemplate("../scenes/First"); }, "/",
       "not a template name"},
  };
  // Each row gets a new start of the same scene, so one row's error cannot be counted in the next.
  // In the last two rows the written file plays no part: the fault is the name passed to the load
  // call, so the path is just "/".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A faulty file left by an earlier row could add its own error and spoil the count of one.
    std::filesystem::remove_all(dir_ / "anims");
    std::filesystem::remove_all(dir_ / "materials");
    std::filesystem::remove_all(dir_ / "sprites");
    std::filesystem::remove_all(dir_ / "sounds");
    Write(c.file, c.text);
    Harness& h = Start("First");
    // Nothing may be reported yet, although the broken file is already on disk; the single error
    // counted below therefore comes from the load call.
    ASSERT_TRUE(h.engine().Errors().empty()) << h.engine().Errors()[0];
    c.load();
    h.Frame();
    ASSERT_EQ(h.engine().Errors().size(), 1u);
    const std::string& e = h.engine().Errors()[0];
    EXPECT_NE(e.find(c.path), std::string::npos) << e;
    EXPECT_NE(e.find(c.mention), std::string::npos) << e;
    EXPECT_NE(h.Find("Stays"), nullptr);
  }
}

TEST_F(ContentFaults, SceneNamesStayInsideTheScenesFolder) {
  Write("scenes/scenes.json", R"({"scenes": ["First", "../../outside"]})");
  Harness& h = Start("First");
  // The bad entry is second in the list, index 1 counting from zero, hence "/scenes/1". It costs
  // one error, and First still starts.
  ASSERT_EQ(h.engine().Errors().size(), 1u);
  EXPECT_NE(h.engine().Errors()[0].find("scenes.json: /scenes/1"), std::string::npos) << h.engine().Errors()[0];

  Scenes::Load("/tmp/elsewhere");
  h.Frame();
  ASSERT_EQ(h.engine().Errors().size(), 2u);
  EXPECT_NE(h.engine().Errors()[1].find("not a scene name"), std::string::npos) << h.engine().Errors()[1];
  EXPECT_EQ(Scenes::ActiveName(), "First");
}

}  // namespace
}  // namespace rc::test
