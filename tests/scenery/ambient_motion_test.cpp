// Scenery that moves on its own: spinners and turntables, billboards, and the lapping cars
// whose variant is drawn once per level and object name.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "scenery/BladeSpin.h"
#include "scenery/FaceCamera.h"
#include "scenery/RotateWorld.h"
#include "scenery/StartAnim.h"
#include "support/content_fixture.h"

namespace rc::test {
namespace {

bool SameRotation(Quat a, Quat b) { return std::abs(glm::dot(a, b)) > 0.9999f; }

struct SpinCase {
  const char* component;  // the component as scene data
  Vec3 localAxis;
  float degreesPerSecond;
};

class Spinning : public ContentFixture {};

TEST_F(Spinning, TurnsAboutItsOwnAxisAtItsSpeedInGameTime) {
  const SpinCase cases[] = {
      {R"({"type": "BladeSpin"})", Dir::up, 500},
      {R"({"type": "BladeSpin", "Other": true})", Dir::right, 500},
      {R"({"type": "BladeSpin", "CustomSpeed": true})", Dir::up, 100},
      {R"({"type": "BladeSpin", "Other": true, "CustomSpeed": true, "SpeedCustomMode": -40, "SpinSpeed": 7})",
       Dir::right, -40},
      {R"({"type": "RotateWorld"})", Dir::up, 3},
      {R"({"type": "RotateWorld", "spinSpeed": 90})", Dir::up, 90},
  };
  for (const SpinCase& c : cases) {
    SCOPED_TRACE(c.component);
    // Tilted, so that a turn about a world axis would not pass for one about the object's own.
    Write("scenes/First.json", std::string(R"({"objects": [
      {"name": "Spinner", "rotation": [20, 30, 10], "components": [)") +
                                   c.component + "]}]}");
    Harness& h = Start("First");
    GameObject& o = *h.Find("Spinner");
    h.Frame();
    const Quat before = o.LocalRotation();
    const double t0 = Time::Now();
    h.Frames(30);
    const float turned = c.degreesPerSecond * static_cast<float>(Time::Now() - t0);
    EXPECT_TRUE(SameRotation(o.LocalRotation(), before * AngleAxis(turned, c.localAxis)))
        << "expected " << turned << " degrees";

    Time::SetTimeScale(0);
    const Quat frozen = o.LocalRotation();
    h.Frames(30);
    EXPECT_TRUE(SameRotation(o.LocalRotation(), frozen)) << "nothing turns while time stands still";
  }
}

class Billboard : public ContentFixture {};

TEST_F(Billboard, KeepsFacingTheMainCameraWhereverItGoes) {
  Write("scenes/First.json", R"({"objects": [
    {"name": "Other Camera", "position": [0, 0, 50]},
    {"name": "Cam", "tag": "MainCamera", "position": [0, 20, -30]},
    {"name": "Board", "position": [4, 3, 10], "components": [{"type": "FaceCamera"}]}]})");
  Harness& h = Start("First");
  h.Frame();
  GameObject& board = *h.Find("Board");
  EXPECT_EQ(h.Get<FaceCamera>("Board")->TheCam.Get(), h.Find("Cam"));
  const Vec3 spots[] = {{0, 20, -30}, {-25, 8, 10}, {10, 40, 30}};
  for (const Vec3& at : spots) {
    h.Find("Cam")->SetPosition(at);
    h.Frame();
    EXPECT_GT(glm::dot(board.Forward(), glm::normalize(at - board.Position())), 0.9999f);
    EXPECT_GT(board.Up().y, 0.0f);
  }
}

// A lap of 12 seconds that moves its object 12 units along x, and three car variants. The
// first is authored visible, the others hidden, as the shipped template has them.
class LappingCar : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    Write("anims/Lap.json", R"({"layers": [{"name": "Base", "default": "BlockLoop",
      "states": {"BlockLoop": {"clip": "BlockLoop"}}}],
      "clips": {"BlockLoop": {"length": 12, "loop": true, "curves": [
        {"path": "", "property": "localPosition.x", "keys": [[0, 0], [12, 12]]}]}}})");
    WriteScene({"Car"});
  }

  /// One lapping object per name, each under a parent of its own.
  void WriteScene(const std::vector<std::string>& names) {
    std::string objs;
    for (size_t i = 0; i < names.size(); ++i) {
      std::string p = "Street" + std::to_string(i) + "/" + names[i];
      objs += std::string(i ? "," : "") + R"({"name": "Street)" + std::to_string(i) + R"(", "children": [
        {"name": ")" +
              names[i] + R"(", "components": [
          {"type": "Animator", "controller": "Lap"},
          {"type": "StartAnim", "StartFrameTime": 0.25, "WhichCar": [")" +
              p + R"(/A", ")" + p + R"(/B", ")" + p +
              R"(/C"]}],
         "children": [{"name": "A"}, {"name": "B", "active": false}, {"name": "C", "active": false}]}]})";
    }
    Write("scenes/First.json", R"({"objects": [)" + objs + "]}");
  }

  Harness& Open(std::vector<std::pair<std::string, int>> stored, uint64_t seed = 1) {
    Harness::Options o;
    o.setInts = std::move(stored);
    o.seed = seed;
    Harness& h = Start("First", o);
    h.Frame();
    return h;
  }

  /// The indices of the variants shown under one lapping object.
  std::vector<int> Shown(const std::string& path) const {
    std::vector<int> out;
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i)
      if (harness_->Find(path + "/" + names[i])->ActiveSelf()) out.push_back(i);
    return out;
  }
};

TEST_F(LappingCar, DrawsOneVariantStoresItAndStartsPartWayRoundTheLap) {
  Harness& h = Open({{"Progress", 5}});
  const std::vector<int> shown = Shown("Street0/Car");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(Prefs::GetInt("5CarCarSet"), 1);
  EXPECT_EQ(Prefs::GetInt("5CarCarSetRand"), shown[0]);
  // A quarter of the way round: 3 of the lap's 12 units.
  EXPECT_NEAR(h.Find("Street0/Car")->LocalPosition().x, 3.0f, 0.1f);
  EXPECT_TRUE(h.Get<Animator>("Street0/Car")->IsInState("BlockLoop"));

  // Replaying the level shows the same car, whatever the random source says this time.
  for (int replay = 0; replay < 3; ++replay) {
    ASSERT_TRUE(h.LoadScene("First"));
    h.Frame();
    EXPECT_EQ(Shown("Street0/Car"), shown);
  }
}

TEST_F(LappingCar, EveryVariantCanBeDrawn) {
  // Catches a draw that can never reach the last variant.
  std::set<int> drawn;
  for (uint64_t seed = 1; seed <= 40 && drawn.size() < 3; ++seed) {
    Open({{"Progress", 1}}, seed);
    ASSERT_EQ(Shown("Street0/Car").size(), 1u);
    drawn.insert(Shown("Street0/Car")[0]);
  }
  EXPECT_EQ(drawn.size(), 3u);
}

struct StoredCase {
  int index;
  std::vector<int> shown;
};

TEST_F(LappingCar, AStoredChoiceIsShownAndNeverReplaced) {
  const StoredCase cases[] = {{0, {0}},
                              {1, {1}},
                              {2, {2}},
                              // An index from a longer list of variants: none is shown.
                              {7, {}},
                              {-1, {}}};
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(c.index);
    Open({{"Progress", 9}, {"9CarCarSet", 1}, {"9CarCarSetRand", c.index}});
    EXPECT_EQ(Shown("Street0/Car"), c.shown);
    EXPECT_EQ(Prefs::GetInt("9CarCarSetRand"), c.index);
  }
}

TEST_F(LappingCar, ChoicesAreKeptPerLevelNumberAndSharedByName) {
  WriteScene({"Car", "Car", "Bus"});
  // Level 6 has a stored choice for "Car" only; level 5's choice is not consulted.
  Open({{"Progress", 6}, {"6CarCarSet", 1}, {"6CarCarSetRand", 2}, {"5CarCarSet", 1}, {"5CarCarSetRand", 0}});
  EXPECT_EQ(Shown("Street0/Car"), std::vector<int>{2});
  EXPECT_EQ(Shown("Street1/Car"), std::vector<int>{2}) << "the same name shares the choice";
  ASSERT_EQ(Shown("Street2/Bus").size(), 1u);
  EXPECT_EQ(Prefs::GetInt("6BusCarSet"), 1);
  EXPECT_EQ(Prefs::GetInt("6BusCarSetRand"), Shown("Street2/Bus")[0]);
  EXPECT_EQ(Prefs::GetInt("5CarCarSetRand"), 0);
  EXPECT_EQ(Prefs::GetInt("5BusCarSet"), 0);
}

// World 1's own scenery, as the shipped scene places it.
TEST(MainSceneScenery, EveryLappingCarShowsOneVariantAndEverySpinnerTurns) {
  Harness::Options o;
  o.scene = "MainMode";
  o.setInts = {{"Progress", 3}};
  Harness h(o);
  ASSERT_TRUE(h.engine().Errors().empty()) << h.engine().Errors().front();
  h.Frames(2);

  std::vector<StartAnim*> laps;
  std::vector<GameObject*> spinners;
  h.engine().VisitObjects([&](GameObject& g) {
    if (!g.ActiveInHierarchy()) return true;
    if (auto* s = g.GetComponent<StartAnim>()) laps.push_back(s);
    if (g.GetComponent<BladeSpin>() || g.GetComponent<RotateWorld>()) spinners.push_back(&g);
    return true;
  });
  ASSERT_FALSE(laps.empty());
  ASSERT_FALSE(spinners.empty());
  std::set<std::string> names;
  for (StartAnim* lap : laps) {
    SCOPED_TRACE(lap->Owner().Name());
    EXPECT_TRUE(names.insert(lap->Owner().Name()).second) << "each car keeps a choice of its own";
    int shown = 0, index = -1;
    for (size_t i = 0; i < lap->WhichCar.size(); ++i) {
      ASSERT_TRUE(lap->WhichCar[i]) << "variant " << i;
      if (!lap->WhichCar[i]->ActiveSelf()) continue;
      ++shown;
      index = static_cast<int>(i);
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Prefs::GetInt("3" + lap->Owner().Name() + "CarSetRand"), index);
  }

  std::vector<Quat> before;
  for (GameObject* g : spinners) before.push_back(g->LocalRotation());
  h.Frames(20);
  for (size_t i = 0; i < spinners.size(); ++i)
    EXPECT_FALSE(SameRotation(spinners[i]->LocalRotation(), before[i])) << spinners[i]->Name();
}

}  // namespace
}  // namespace rc::test
