// One piece's capture look on a small scene of its own: which slots turn white, what a piece
// set up wrongly reports, and that the look is taken once, when the piece is made.
#include <gtest/gtest.h>

#include <string>

#include "platform/registry.h"
#include "platform/render.h"
#include "settings/SwitchMaterial.h"
#include "settings/UAGlobals.h"
#include "support/content_fixture.h"

namespace rc::test {
namespace {

class Piece : public ContentFixture {
 protected:
  /// A house-shaped piece of two material slots carrying `look` (SwitchMaterial fields).
  void Open(const std::string& look, bool allWhite) {
    Write("materials/city.json", R"({"White": {"color": "#FFFFFF"}, "Wall": {"color": "#FF7F6A"},
                                     "Roof": {"color": "#3CC2C2"}})");
    Write("sprites/art.json", R"({"Sign": {"kind": "rect"}})");
    // The look text is pasted straight after the Anythhing2D list, so it must be empty or begin
    // with a comma; otherwise the JSON breaks. Wall is slot 0 and Roof is slot 1, the order in
    // which Slots lists them.
    Write("scenes/First.json", R"({"objects": [
      {"name": "Piece", "components": [
        {"type": "MeshRenderer", "mesh": "house", "materials": ["Wall", "Roof"]},
        {"type": "SpriteRenderer", "sprite": "Sign"},
        {"type": "SwitchMaterial", "AllWhiteMaterial": "White", "Anythhing2D": ["Flat"])" +
                                   look + R"(}]},
      {"name": "Flat"}]})");
    // The look is chosen before the scene is built, as the capture menu does it.
    ResetClassWideFields();
    // Set after the reset so that the reset cannot undo it. One argument drives both flags, so
    // building and road pieces can share the same cases.
    UAGlobals::AllWhiteBuildings = UAGlobals::AllWhiteRoads = allWhite;
    Harness::Options o;
    o.freshLaunch = false;
    Start("First", o).Frame();
  }
  std::string Slots() {
    std::string out;
    for (const MaterialRef& m : harness_->Get<MeshRenderer>("Piece")->materials)
      out += (out.empty() ? "" : " ") + m->name;
    return out;
  }
  // Read from the renderer's own switch, because the sprite and the mesh sit on the same object
  // and its active state could not tell them apart. The flat is an object of its own, so there the
  // active state is enough.
  bool SpriteShown() { return harness_->Get<SpriteRenderer>("Piece")->Enabled(); }
  bool FlatShown() { return harness_->Find("Flat")->ActiveInHierarchy(); }
  std::string Errors() {
    std::string out;
    for (const std::string& e : harness_->engine().Errors()) out += e + "\n";
    return out;
  }
};

TEST_F(Piece, TakesTheWhiteLookItsFlagsAskFor) {
  struct Case {
    const char* name;
    const char* look;
    const char* slots;
    bool spriteShown, flatShown;
  };
  // MultiAmount is a count, not a last index: 2 whitens slots 0 and 1, while 1 gives the same
  // White Roof as a plain building. JustHideSprite takes over from both painting and Remove2D, so
  // that row keeps Wall Roof and the flat stays shown; on a road piece it has no effect.
  const Case cases[] = {
      {"a building whitens slot 0", "", "White Roof", true, true},
      {"several slots, counted from 0", R"(, "Mulit": true, "MultiAmount": 2)", "White White", true, true},
      {"fewer slots than the renderer has", R"(, "Mulit": true, "MultiAmount": 1)", "White Roof", true, true},
      {"its flat extras go with it", R"(, "Remove2D": true)", "White Roof", true, false},
      {"a sprite is hidden, not painted", R"(, "JustHideSprite": true, "Remove2D": true)", "Wall Roof", false, true},
      {"a road piece", R"(, "IsARoadBit": true)", "White Roof", true, true},
      {"a road piece never hides its sprite", R"(, "IsARoadBit": true, "JustHideSprite": true)", "White Roof", true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.look, true);
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(Slots(), c.slots);
    EXPECT_EQ(SpriteShown(), c.spriteShown);
    EXPECT_EQ(FlatShown(), c.flatShown);
  }
}

TEST_F(Piece, OutsideTheWhiteLooksNothingChanges) {
  // Fields that change the piece in the test above are repeated with both flags off, to show that
  // they do nothing by themselves.
  for (const char* look : {"", R"(, "Mulit": true, "MultiAmount": 2, "Remove2D": true)", R"(, "JustHideSprite": true)",
                           R"(, "IsARoadBit": true)"}) {
    SCOPED_TRACE(look);
    Open(look, false);
    EXPECT_EQ(Slots(), "Wall Roof");
    EXPECT_TRUE(SpriteShown());
    EXPECT_TRUE(FlatShown());
  }
}

TEST_F(Piece, TooManySlotsIsReportedAndWhitensTheSlotsThereAre) {
  // Asking for 6 slots on a two-slot renderer must stop after slot 1 and still whiten both.
  Open(R"(, "Mulit": true, "MultiAmount": 6)", true);
  EXPECT_EQ(Slots(), "White White");
  EXPECT_NE(Errors().find("SwitchMaterial on \"Piece\": MultiAmount 6 exceeds the renderer's 2 material slots"),
            std::string::npos)
      << Errors();
}

TEST_F(Piece, ALookChosenAfterThePieceWasMadeWaitsForTheNextLoad) {
  Open("", false);
  UAGlobals::AllWhiteBuildings = true;
  // Three frames would give a per-frame check of the flag time to show itself; the slots stay as
  // they were at creation.
  harness_->Frames(3);
  EXPECT_EQ(Slots(), "Wall Roof");
}

}  // namespace
}  // namespace rc::test
