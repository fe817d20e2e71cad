// Level files: what a designer writes by hand becomes the objects the level places, and a slip
// in the file is reported at the place it was made.
#include <gtest/gtest.h>

#include <string>

#include "platform/content.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "support/content_fixture.h"

namespace rc {
namespace {

// Runs level text through the game's real templates. Both helpers write it to the same
// TestLevel.json and then start an engine that loads it by name; one expects success and the other
// a ContentError.
class LevelFile : public test::ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    CopyGameContent();
    // The start scene is empty, so the engine comes up without placing objects of its own beside
    // the level under test.
    Write("scenes/First.json", R"({"objects": []})");
  }
  const Template& Level(const std::string& text) {
    // The file is written before the engine starts, so the content it loads already includes this
    // text.
    Write("levels/TestLevel.json", text);
    return Start("First").engine().Content().GetTemplate("TestLevel");
  }
  ContentError LevelError(const std::string& text) {
    Write("levels/TestLevel.json", text);
    // The engine starts outside the try block, so an error in the start-up itself is not mistaken
    // for the slip being tested.
    auto& content = Start("First").engine().Content();
    try {
      content.GetTemplate("TestLevel");
    } catch (const ContentError& e) {
      return e;
    }
    // ASSERT cannot be used in a function that returns a value. This marks the test as failed and
    // lets the caller go on with an empty error.
    ADD_FAILURE() << "the level loaded";
    return ContentError("", "", "");
  }
};

TEST_F(LevelFile, PlacesBuildingsCriminalsOnRoofsAndPropsFromTheirTemplates) {
  const Template& t = Level(R"({
    "buildings": [{"at": [4, 10], "floors": ["SectionFloorCoral", "SectionFloorTeal", "SectionFloorSun"],
                   "annex": "SectionBlockMint"}],
    "criminals": [{"variant": "Criminal", "at": [-3, 2]},
                  {"variant": "CriminalBoss", "roof": 0, "offset": [1, -1]}],
    "props": [{"template": "TNTCrate", "at": [0, 5], "facing": 90}]
  })");
  GameObject* level = Instantiate(&t);
  ASSERT_NE(level, nullptr);
  // Each name ends in the index within its own list, counted from 0. The boss is therefore
  // CriminalBoss1, as the second criminal, although it is the only boss.
  GameObject* building = level->FindChild("Building0");
  ASSERT_NE(building, nullptr);
  ASSERT_NE(building->FindChild("Floor2"), nullptr);
  // Floors are numbered from 0 and stand 3 apart, so Floor2 begins at 2 * 3 = 6.
  EXPECT_FLOAT_EQ(building->FindChild("Floor2")->Position().y, 6.0f);
  ASSERT_NE(building->FindChild("Annex"), nullptr);
  EXPECT_TRUE(building->FindChild("Floor1")->CompareTag("ExplodableSection"));

  GameObject* street = level->FindChild("Criminal0");
  GameObject* roof = level->FindChild("CriminalBoss1");
  ASSERT_NE(street, nullptr);
  ASSERT_NE(roof, nullptr);
  EXPECT_TRUE(street->CompareTag("Criminal"));
  // On top of the third floor, not inside it.
  EXPECT_FLOAT_EQ(roof->Position().x, 5.0f);
  // Three floors of 3 put the roof at 9; a height of 6 would place the boss inside the top floor.
  EXPECT_FLOAT_EQ(roof->Position().y, 9.0f);
  // The offset is added to the building's place: x is 4 + 1 = 5 and z is 10 - 1 = 9. That z equals
  // the height here is chance.
  EXPECT_FLOAT_EQ(roof->Position().z, 9.0f);
  ASSERT_NE(level->FindChild("TNTCrate0"), nullptr);
  EXPECT_TRUE(level->FindChild("TNTCrate0")->CompareTag("TNT"));
}

TEST_F(LevelFile, ReportsTheFileAndThePathOfEachSlip) {
  struct Case {
    const char* text;
    const char* path;
    const char* says;
  };
  // A malformed "at" is reported at the field, but a missing one at the object that lacks it,
  // since there is no field to point to. Roof 0 is a slip here because the level has no buildings,
  // so even the first index is out of range.
  const Case cases[] = {
      {R"({"criminals": [{"variant": "Crimnal", "at": [0, 0]}]})", "/criminals/0/variant",
       "unknown template \"Crimnal\""},
      {R"({"buildings": [{"at": [0, 0], "floors": ["SectionFloorCoral", "SectionFlorTeal"]}]})",
       "/buildings/0/floors/1", "unknown template"},
      {R"({"criminals": [{"variant": "Criminal", "at": [0, 0], "facnig": 90}]})", "/criminals/0/facnig",
       "unknown field"},
      {R"({"criminal": []})", "/criminal", "unknown level field"},
      {R"({"criminals": [{"variant": "Criminal", "roof": 0}]})", "/criminals/0/roof", "index of a building"},
      {R"({"props": [{"template": "TNTCrate", "at": [1]}]})", "/props/0/at", "expected [x, z]"},
      {R"({"props": [{"template": "TNTCrate"}]})", "/props/0", "needs \"at\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ContentError e = LevelError(c.text);
    EXPECT_NE(e.file.find("levels/TestLevel.json"), std::string::npos) << e.file;
    // The path must match exactly, since a parent path would not lead the designer to the slip;
    // the file and the message are only searched for the expected part.
    EXPECT_EQ(e.jsonPath, c.path);
    EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace rc
