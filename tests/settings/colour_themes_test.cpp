// Sky themes, painted pieces and corner decorations, played headless.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "level/GameManager.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "settings/AssignColor.h"
#include "settings/ColorManager.h"
#include "settings/ColorMyBlocks.h"
#include "settings/CooseCornerObj.h"
#include "support/content_fixture.h"

namespace rc::test {
namespace {

// ------------------------------------------------------------------ skies

// A scene with a sky, a camera and a list of `count` sky materials S1.. whose lower colours all
// differ; entry 0 of the list is empty, as in the game.
class Skies : public ContentFixture {
 protected:
  // Call before Play, which opens the scenes written here. A count of 8 gives the empty entry 0
  // and S1 to S7, so the highest valid number is count - 1.
  void Build(int count) {
    Write("scenes/scenes.json", R"({"scenes": ["First", "SurvivalMode"]})");
    std::string mats = "{", list = "[null";
    for (int k = 1; k < count; ++k) {
      Color c = Bottom(k);
      // std::to_string keeps six decimals, enough to write these multiples of 1/32 without loss:
      // 1/32 becomes 0.031250.
      mats += (k > 1 ? ", " : "") + std::string("\"S") + std::to_string(k) +
              R"(": {"shader": "sky", "color": "#2040A0", )" + R"("colors": {"_ColorBot": [)" + std::to_string(c.r) +
              ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", 1]}}";
      list += ", \"S" + std::to_string(k) + "\"";
    }
    mats += "}";
    list += "]";
    Write("materials/skies.json", mats);
    std::string scene = R"({"objects": [
      {"name": "Sky", "components": [{"type": "MeshRenderer", "mesh": "cylinder"}]},
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "ColorManager", "components": [{"type": "ColorManager", "TheSKy": "Sky", "NormalCam": "Main Camera",
        "SkyMaterials": )" +
                        list + "}]}]}";
    // Both scenes get the same content, so any difference in the sky they show comes from the
    // scene's name and the stored numbers.
    Write("scenes/First.json", scene);
    Write("scenes/SurvivalMode.json", scene);
  }
  // Red climbs and blue falls by 1/32 per step, which keeps every sky distinct and in range for
  // the list lengths used here; sky 5 is (0.15625, 0.5, 0.84375).
  static Color Bottom(int k) { return Color(k / 32.0f, 0.5f, 1 - k / 32.0f, 1); }

  Harness& Play(const std::string& scene, std::vector<std::pair<std::string, int>> stored) {
    Harness::Options o;
    o.setInts = std::move(stored);
    Harness& h = Start(scene, o);
    // The sky is chosen during this first frame, so stored numbers have to be handed over in the
    // options.
    h.Frame();
    return h;
  }
  std::string Shown() const {
    auto* mr = harness_->Get<MeshRenderer>("Sky");
    return mr && mr->GetSharedMaterial() ? mr->GetSharedMaterial()->name : "<none>";
  }
  // A sky change has to reach four places together: the cylinder's material, the camera
  // background, the rocket camera's colour and the fog. Checking all four catches one that was
  // left behind.
  void ExpectSky(int k) {
    EXPECT_EQ(Shown(), "S" + std::to_string(k));
    const Color c = Bottom(k);
    // Neighbouring skies lie about 0.044 apart, so this tolerance absorbs rounding without
    // mistaking one for the next.
    auto near = [&](Color a) { return glm::length(a - c) < 1e-4f; };
    EXPECT_TRUE(near(harness_->Get<Camera>("Main Camera")->backgroundColor)) << "camera background";
    EXPECT_TRUE(near(harness_->Get<ColorManager>("ColorManager")->RocketCamCol)) << "rocket camera colour";
    EXPECT_TRUE(near(Render::FogColor())) << "fog";
  }
};

TEST_F(Skies, StoredNumberPicksTheSkyAndFixesValuesOffTheList) {
  struct Case {
    const char* scene;
    int materials;
    std::vector<std::pair<std::string, int>> stored;
    int shown, progressAfter, waveAfter;
  } cases[] = {
      {"First", 8, {}, 1, 1, 1},                                                  // a fresh install
      {"First", 8, {{"ProgressColor", 7}}, 7, 7, 1},                              // the last entry
      {"First", 8, {{"ProgressColor", 8}}, 1, 1, 1},                              // one past it: round again
      {"First", 8, {{"ProgressColor", -3}}, 1, 1, 1},                             // never a valid index
      {"First", 20, {{"ProgressColor", 5}, {"WaveColor", 9}}, 5, 5, 9},           // waves leave the main sky alone
      {"SurvivalMode", 20, {{"ProgressColor", 12}, {"WaveColor", 3}}, 3, 12, 3},  // survival follows the waves
      {"SurvivalMode", 20, {{"ProgressColor", 25}}, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scene << " with " << c.materials << " skies, case shown " << c.shown);
    Build(c.materials);
    Play(c.scene, c.stored);
    ExpectSky(c.shown);
    // The stored number is checked as well as the picture, because a value off the list must be
    // written back corrected: with 8 entries, a stored 8 becomes 1.
    EXPECT_EQ(Prefs::GetInt("ProgressColor"), c.progressAfter);
    EXPECT_EQ(Prefs::GetInt("WaveColor"), c.waveAfter);
    EXPECT_TRUE(harness_->engine().Errors().empty());
  }
}

TEST_F(Skies, NewWaveShowsTheAdvancedWaveSky) {
  Build(20);
  Play("SurvivalMode", {{"WaveColor", 18}});
  ExpectSky(18);
  Prefs::SetInt("WaveColor", 19);
  // No frame runs between the call and the check, so the new sky must be in place when
  // NewWaveColor returns.
  harness_->Get<ColorManager>("ColorManager")->NewWaveColor();
  ExpectSky(19);
}

TEST_F(Skies, WaveBeyondAShortListIsReportedAndKeepsTheSky) {
  Build(8);
  Harness& h = Play("SurvivalMode", {{"WaveColor", 6}});
  ExpectSky(6);
  // Eight entries end at index 7, so 12 has no material. Unlike a bad number at scene start, which
  // falls back to sky 1, this one must leave sky 6 up.
  Prefs::SetInt("WaveColor", 12);
  h.Get<ColorManager>("ColorManager")->NewWaveColor();
  ExpectSky(6);
  // Fatal, because the next line reads the first error, and exact, so one bad wave is reported
  // once.
  ASSERT_EQ(h.engine().Errors().size(), 1u);
  EXPECT_NE(h.engine().Errors()[0].find("12"), std::string::npos) << h.engine().Errors()[0];
}

// The game's own skies: enough for every wave, each with the lower colour the fog and the
// camera take, and that colour light enough for the city to stand out against it.
TEST(SkyThemes, MainSceneFollowsTheStoredSkyThroughTheGameSkies) {
  Harness::Options o;
  o.scene = "MainMode";
  o.setInts = {{"ProgressColor", 5}};
  Harness h(o);
  h.Frame();
  auto* cm = h.Get<ColorManager>("ColorManager");
  ASSERT_NE(cm, nullptr);
  // Index 0 is the empty entry, so reaching sky 19 takes 20 entries.
  ASSERT_GE(cm->SkyMaterials.size(), 20u) << "survival cycles through skies 1 to 19";
  EXPECT_EQ(cm->SkyMaterials[0], nullptr);
  for (size_t k = 1; k < cm->SkyMaterials.size(); ++k) {
    const MaterialRef& m = cm->SkyMaterials[k];
    ASSERT_NE(m, nullptr) << k;
    EXPECT_EQ(m->shader, "sky") << m->name;
    ASSERT_TRUE(m->HasColor("_ColorBot")) << m->name;
    Color c = m->GetColor("_ColorBot");
    // A weighted brightness in which green counts most: (1, 1, 0) gives about 0.93 and passes,
    // while (0.5, 0.8, 1) gives about 0.75 and fails.
    EXPECT_GT(0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b, 0.8f) << m->name << " is too dark for fog";
  }
  auto* sky = h.Get<MeshRenderer>("SkyCylinder");
  ASSERT_NE(sky, nullptr);
  // Compares the material itself with the list entry, not merely a matching colour.
  EXPECT_EQ(sky->GetSharedMaterial(), cm->SkyMaterials[5]);
  EXPECT_EQ(Render::FogColor(), cm->SkyMaterials[5]->GetColor("_ColorBot"));
}

// ------------------------------------------------------------------ painted pieces

class Paint : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    // Every mesh in this fixture shares this one white material. Paint applied to the shared
    // material instead of the object's own would therefore show up on the pieces that are not
    // listed.
    Write("materials/paint.json", R"({"Paint": {"color": "#FFFFFF"}})");
    // The empty entry sits between the two blocks, so B is painted only if the component steps
    // over the gap and carries on.
    Write("templates/Pieces.json",
          R"({"name": "Pieces", "components": [{"type": "ColorMyBlocks", "BitBlocks": ["A", null, "B"]}],
      "children": [{"name": "A", "components": [{"type": "MeshRenderer", "materials": ["Paint"]}]},
                   {"name": "B", "components": [{"type": "MeshRenderer", "materials": ["Paint"]}]},
                   {"name": "Unlisted", "components": [{"type": "MeshRenderer", "materials": ["Paint"]}]}]})");
    Write("scenes/First.json", R"({"objects": [
      {"name": "Painter", "components": [{"type": "AssignColor", "CpiColor": "#2050FF", "ActualColor": "#FF5020",
        "AllChildren": ["A", "B"]}]},
      {"name": "A", "components": [{"type": "MeshRenderer", "materials": ["Paint"]}]},
      {"name": "B", "components": [{"type": "MeshRenderer", "materials": ["Paint"]}]},
      {"name": "Other", "components": [{"type": "MeshRenderer", "materials": ["Paint"]}]}]})");
  }
  static Color ColorOf(GameObject* o) { return o->GetComponent<MeshRenderer>()->GetMaterials()[0]->color; }
};

TEST_F(Paint, AssignColorPaintsItsListWithTheColourOfTheSwitch) {
  const Color actual{1, 0x50 / 255.0f, 0x20 / 255.0f, 1}, cpi{0x20 / 255.0f, 0x50 / 255.0f, 1, 1};
  for (bool cpiSwitch : {false, true}) {
    SCOPED_TRACE(cpiSwitch ? "capture colour" : "everyday colour");
    Harness& h = Start("First");
    // Set after the scene is opened and before its first frame, which is when the painter picks
    // its colour.
    GameManager::CpiColor = cpiSwitch;
    h.Frame();
    for (const char* name : {"A", "B"}) EXPECT_EQ(ColorOf(h.Find(name)), cpiSwitch ? cpi : actual) << name;
    EXPECT_EQ(ColorOf(h.Find("Other")), Colors::white) << "an object off the list shares the paint";
    // The stored material must still be white as well, or whatever used it next would start out
    // painted.
    EXPECT_EQ(FindMaterial("Paint")->color, Colors::white);
  }
  // The switch is static and outlives the harness, so it is put back for the tests that follow.
  GameManager::CpiColor = false;
}

TEST_F(Paint, BlocksTakeTheColourWrittenBeforeTheirFirstFrame) {
  Harness& h = Start("First");
  h.Frame();
  GameObject* copy = Instantiate(LoadTemplate("Pieces"), Vec3(0), Identity());
  const Color passed{0.3f, 0.8f, 0.4f, 1};
  // The colour must be written between Instantiate and the copy's first frame; that frame is when
  // the blocks are painted.
  copy->GetComponent<ColorMyBlocks>()->PassedColor = passed;
  h.Frame();
  EXPECT_EQ(ColorOf(copy->FindChild("A")), passed);
  EXPECT_EQ(ColorOf(copy->FindChild("B")), passed);
  EXPECT_EQ(ColorOf(copy->FindChild("Unlisted")), Colors::white);
  EXPECT_EQ(FindMaterial("Paint")->color, Colors::white);
}

// ------------------------------------------------------------------ corner decorations

class Corners : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    Write("scenes/First.json", R"({"objects": [
      {"name": "CornerA", "components": [{"type": "CooseCornerObj", "ChooseObjs": ["DecoA0", "DecoA1"]}]},
      {"name": "CornerB", "components": [{"type": "CooseCornerObj", "ChooseObjs": ["DecoB0", "DecoB1"]}]},
      {"name": "DecoA0", "active": false}, {"name": "DecoA1", "active": false},
      {"name": "DecoB0", "active": false}, {"name": "DecoB1", "active": false}]})");
    // One folder for the whole test: each harness started on it reads the draws that earlier ones
    // stored.
    data_ = (dir_ / "data").string();
  }
  Harness& Play(std::vector<std::pair<std::string, int>> stored = {}) {
    Harness::Options o;
    o.dataDir = data_;
    o.setInts = std::move(stored);
    Harness& h = Start("First", o);
    h.Frame();
    return h;
  }
  /// Which decoration of a corner shows: 0, 1, or -1 for none ("both" for 2).
  int Showing(const std::string& corner) const {
    bool a = harness_->Find("Deco" + corner + "0")->ActiveSelf(),
         b = harness_->Find("Deco" + corner + "1")->ActiveSelf();
    // Both showing gives 2, a value no test expects, so a corner that switches on two decorations
    // fails instead of passing for one of them.
    return a && b ? 2 : a ? 0 : b ? 1 : -1;
  }
  int Drawn(const std::string& corner) const { return harness_->Get<CooseCornerObj>("Corner" + corner)->WildNumber; }
  std::string data_;
};

TEST_F(Corners, StoredDrawShowsItsDecoration) {
  // The values sit on and just beyond the edges of each band: 1 to 100 shows the first decoration,
  // 200 to 370 and 400 to 500 the second, and everything else, 0 included, nothing.
  const std::pair<int, int> cases[] = {{0, -1},   {1, 0},   {100, 0}, {101, -1}, {150, -1},
                                       {199, -1}, {200, 1}, {370, 1}, {371, -1}, {399, -1},
                                       {400, 1},  {450, 1}, {500, 1}, {501, -1}, {799, -1}};
  for (auto [draw, shown] : cases) {
    SCOPED_TRACE(testing::Message() << "draw " << draw);
    // The CornerSet entry marks the draw as made, so the stored number is used as it stands. Keys
    // join level, object name and suffix, which keeps corners and levels apart.
    Play({{"Progress", 3}, {"Level3CornerACornerSet", 1}, {"Level3CornerAChosenCorner", draw}});
    EXPECT_EQ(Drawn("A"), draw);
    EXPECT_EQ(Showing("A"), shown);
  }
}

TEST_F(Corners, FirstPlayDrawsAndStoresEachCornerAndReplaysShowTheSame) {
  Play();
  EXPECT_EQ(Prefs::GetInt("Progress"), 1) << "an unset level counts as level 1";
  // Kept in plain variables because the harness they came from is replaced further down.
  int a = Drawn("A"), b = Drawn("B");
  for (const char* corner : {"A", "B"}) {
    SCOPED_TRACE(corner);
    const std::string n = std::string("Corner") + corner;
    EXPECT_EQ(Prefs::GetInt("Level1" + n + "CornerSet"), 1);
    EXPECT_EQ(Prefs::GetInt("Level1" + n + "ChosenCorner"), Drawn(corner));
    EXPECT_GE(Drawn(corner), 0);
    EXPECT_LT(Drawn(corner), 800);
  }
  const int showA = Showing("A"), showB = Showing("B");

  // The same level again, on another seed: nothing is drawn anew.
  Harness::Options o;
  o.dataDir = data_;
  // A different seed would very probably draw other numbers, so equal results point to the stored
  // ones being read back.
  o.seed = 99;
  // Starts directly instead of through Play, which has no way to pass a seed.
  Start("First", o).Frame();
  EXPECT_EQ(Drawn("A"), a);
  EXPECT_EQ(Drawn("B"), b);
  EXPECT_EQ(Showing("A"), showA);
  EXPECT_EQ(Showing("B"), showB);

  // The next level draws for itself and leaves level 1's draws as they were.
  Play({{"Progress", 2}, {"Level2CornerACornerSet", 1}, {"Level2CornerAChosenCorner", 450}});
  EXPECT_EQ(Showing("A"), 1);
  // Corner A came with a stored draw and corner B without one, so B has to draw for itself while A
  // keeps its 450.
  EXPECT_EQ(Prefs::GetInt("Level2CornerBCornerSet"), 1);
  EXPECT_EQ(Prefs::GetInt("Level1CornerAChosenCorner"), a);
  EXPECT_EQ(Prefs::GetInt("Level1CornerBChosenCorner"), b);
}

TEST_F(Corners, DrawsSpreadOverTheWholeRange) {
  // Many levels, one draw each: every band turns up, so the draw is not stuck on one value.
  int shown[3] = {0, 0, 0};
  for (int level = 1; level <= 60; ++level) {
    Harness::Options o;
    o.dataDir = data_;
    o.seed = static_cast<uint64_t>(level);
    // Each round is a level with no stored draw, so sharing the data folder does not stop it from
    // drawing afresh.
    o.setInts = {{"Progress", level}};
    Start("First", o).Frame();
    // Shifts -1, 0 and 1 to the indices 0, 1 and 2.
    ++shown[Showing("A") + 1];
  }
  // With an even spread over 0 to 799, about 32 of the 60 levels would show nothing, 7 or 8 the
  // first decoration and 20 the second. The seeds are fixed, so the counts do not vary by chance
  // between runs.
  EXPECT_GT(shown[0], 0) << "never nothing";
  EXPECT_GT(shown[1], 0) << "never the first decoration";
  EXPECT_GT(shown[2], 0) << "never the second decoration";
}

}  // namespace
}  // namespace rc::test
