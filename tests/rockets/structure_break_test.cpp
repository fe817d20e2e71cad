// Building sections, the landmark, street props and shrinking pieces, played with the game's own
// templates on a ground slab with real physics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/content.h"
#include "platform/harness.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "rockets/IsEiffelTower.h"
#include "rockets/PassBitBlockColor.h"
#include "rockets/QuickBreak.h"
#include "rockets/ShrinkAway.h"
#include "settings/UAGlobals.h"
#include "shop/UpGradeManager.h"
#include "support/content_fixture.h"

namespace rc::test {
namespace {

// Fixture for tests on a flat slab with the shipped templates. Several tests call SetUp again for
// each case to get a new world, so object pointers taken in one case must not be used in the next.
class Street : public ::testing::Test {
 protected:
  void SetUp() override {
    // Assigning a new Harness directly would construct it before the old one is destroyed, leaving
    // two alive at once. That matters when a looping test calls SetUp a second time.
    harness_.reset();  // one game at a time, as a fresh launch would have it
    harness_ = std::make_unique<Harness>(Harness::Options{});
    GameObject* ground = CreateObject("Ground");
    // The slab is 1 unit thick and centred at -0.5, so its top face is at y = 0 and the heights
    // used in the tests are heights above the ground.
    ground->SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->SetSize(Vec3(400, 1, 400));
    // The blast reads its size from the upgrades; these are the shop's starting values.
    UpGradeManager::BlastRadius = 15;
    UpGradeManager::BlastPower = 1250;
  }
  void TearDown() override { harness_.reset(); }

  Harness& h() { return *harness_; }

  // An unknown template is recorded as a non-fatal failure and gives nullptr, so the test runs on.
  // Callers that want to stop there need their own ASSERT.
  GameObject* Place(const std::string& templateName, Vec3 at, float yaw = 0) {
    const Template* t = LoadTemplate(templateName);
    EXPECT_NE(t, nullptr) << templateName;
    return t ? Instantiate(t, at, FromEuler(Vec3(0, yaw, 0))) : nullptr;
  }

  /// Live root objects with this name (a template's copy keeps the template root's name).
  std::vector<GameObject*> Roots(const std::string& name) const {
    std::vector<GameObject*> out;
    // An object waiting for removal can still sit in the root list, so it is filtered out here;
    // otherwise something already on its way out would add to the counts.
    for (auto& r : harness_->engine().Roots())
      if (r->IsLive() && !r->IsRemovalPending() && r->Name() == name) out.push_back(r.get());
    return out;
  }

  /// The explosions are reached by name, as scene data reaches them.
  Component* AddByName(GameObject& o, const std::string& cls) {
    Component* c = o.AddComponent(cls);
    EXPECT_NE(c, nullptr) << "no component class " << cls;
    return c;
  }
  // Looks the method up by name in the class's method table and runs it with an empty argument.
  // False means there was no such method; true says that it was called, not that it had an effect.
  static bool Call(Component& c, const std::string& method) {
    const MethodInfo* m = c.Class() ? c.Class()->FindMethod(method) : nullptr;
    if (!m) return false;
    m->call(c, std::string());
    return true;
  }

  /// Every piece a break can leave: loose blocks and rubble.
  static std::vector<GameObject*> Pieces() {
    std::vector<GameObject*> out = FindGameObjectsWithTag("BitBlocks");
    for (GameObject* r : FindGameObjectsWithTag("Rubble")) out.push_back(r);
    return out;
  }

  std::unique_ptr<Harness> harness_;
};

// ------------------------------------------------------------------ ordinary sections

// A blast query and a rocket's touch reaching the same section in one frame, in either order.
class TouchAndBlast : public Component {
  RC_COMPONENT_CLASS(TouchAndBlast)
 public:
  // Both fields are set directly by the test between AddComponent and the next frame, which is why
  // Describe registers nothing for scene data.
  Ref<GameObject> Section;
  bool TouchFirst = false;
  void Update() override {
    // Set before the work starts, so the touch and the query happen in a single Update and later
    // frames add no further calls to the counts.
    if (done_) return;
    done_ = true;
    if (TouchFirst) Touch();
    // The query runs from this object's position, so the test has to place it within 6 units of
    // the section. A section that returns several colliders gets one call for each.
    for (Collider* c : Physics::OverlapSphere(Owner().Position(), 6)) {
      GameObject& o = c->Owner();
      // The tag and the body must sit on the same object as the collider. A collider on a child,
      // such as a window, does not pass for the section.
      if (o.CompareTag("ExplodableSection") && o.GetComponent<Rigidbody>())
        if (auto* s = o.GetComponent<PassBitBlockColor>()) s->ExplodeThisPart();
    }
    if (!TouchFirst) Touch();
  }
  static void Describe(ClassBuilder<TouchAndBlast>&) {}

 private:
  void Touch() {
    // An empty reference is skipped, but a section that is set must carry a PassBitBlockColor.
    if (GameObject* s = Section.Get()) s->GetComponent<PassBitBlockColor>()->ExplodeThisPart();
  }
  bool done_ = false;
};
RC_COMPONENT(TouchAndBlast)

TEST_F(Street, SectionTouchedAndBlastedInOneFrameBreaksOnce) {
  // Each order gets its own world through SetUp, because the first pass leaves its section broken
  // and its walls and rubble among the roots.
  for (bool touchFirst : {false, true}) {
    SCOPED_TRACE(touchFirst ? "touch, then blast" : "blast, then touch");
    SetUp();
    GameObject* section = Place("SectionFloorCoral", Vec3(0));
    h().Frame();
    ASSERT_TRUE(section->GetComponent<PassBitBlockColor>()->HasWindows);
    GameObject* hit = CreateObject("Hit");
    hit->SetPosition(Vec3(0, 1.5f, -3.5f));
    auto* both = hit->AddComponent<TouchAndBlast>();
    both->Section = section->SelfRef();
    both->TouchFirst = touchFirst;
    h().Frame();
    h().Frame();

    EXPECT_FALSE(section->ActiveSelf());
    EXPECT_EQ(section->GetComponent<PassBitBlockColor>()->DoThisOnce, 1);
    // These counts expose a double break: if both calls got through there would be eight walls and
    // two heaps instead of four and one.
    EXPECT_EQ(Roots("BitBlockWall").size(), 4u) << "one wall per spawn point, once";
    EXPECT_EQ(Roots("SectionRubble").size(), 1u);
    EXPECT_EQ(section->FindChild("Window0"), nullptr) << "windows go with the break";
    EXPECT_NE(section->FindChild("Body"), nullptr) << "the section itself stays, switched off";
  }
}

// The whole road of a shot into a building: the game's rocket touches the top floor, which it
// breaks itself, and its blast breaks the floors below; no floor breaks twice.
TEST_F(Street, RocketIntoABuildingBreaksEveryFloorOnce) {
  // Floors are 3 units high and stand at y = 0, 3 and 6, so the rocket's target height of 7.5 is
  // the middle of the top floor.
  for (int f = 0; f < 3; ++f) Place("SectionFloorLilac", Vec3(0, 3.0f * f, 0));
  h().Frame();
  GameObject* rocket = Place("Rocket", Vec3(0, 30, -12));
  ASSERT_NE(rocket, nullptr);
  // The rocket's controller is matched by class name and its target written through the field
  // table, as its header is not included here. The cast to Vec3 has to agree with the field's
  // declared type.
  Component* flight = nullptr;
  for (auto& c : rocket->Components())
    if (c->ClassName() == "RocketController") flight = c.get();
  ASSERT_NE(flight, nullptr);
  *static_cast<Vec3*>(flight->Class()->FindField("targetPosition")->address(*flight)) = Vec3(0, 7.5f, 0);
  // The rocket switches itself off when it bursts, which is the signal awaited here. The limit is
  // 600 frames, about ten seconds, so a miss fails instead of hanging.
  ASSERT_TRUE(h().RunUntil([&] { return !rocket->ActiveSelf(); }, 600)) << "the rocket never hit the building";
  h().Seconds(0.5f);

  EXPECT_EQ(Roots("BitBlockWall").size(), 12u) << "four walls for each of three floors";
  EXPECT_EQ(Roots("SectionRubble").size(), 3u);
  // Broken sections stay in the scene switched off, so this relies on the tag search passing over
  // inactive objects. Whatever it still returns is a floor that did not break.
  for (GameObject* s : FindGameObjectsWithTag("ExplodableSection")) ADD_FAILURE() << s->Name() << " still stands";
}

TEST_F(Street, FloorsAboveABrokenFloorDropOntoWhatIsLeft) {
  std::vector<GameObject*> floors;
  // The stack stands away from the origin so that the later x and z checks compare against 4 and
  // -2, and a floor snapped back to zero would be noticed.
  for (int f = 0; f < 3; ++f) floors.push_back(Place("SectionFloorSun", Vec3(4, 3.0f * f, -2)));
  // Long enough for the stack to fall asleep, which is when a lost support goes unnoticed.
  h().Seconds(3);
  for (int f = 0; f < 3; ++f) EXPECT_NEAR(floors[f]->Position().y, 3.0f * f, 0.05f) << "the stack sagged";
  // A precondition of the test: if the middle floor were still awake it would fall anyway, and the
  // wake-up on losing its support would go untested.
  ASSERT_TRUE(floors[1]->GetComponent<Rigidbody>()->IsSleeping());

  floors[0]->GetComponent<PassBitBlockColor>()->ExplodeThisPart();
  h().Seconds(4);
  // The floor started at y = 3 and lands on whatever rubble lies below, so its resting height is
  // given as a range from the ground to 1.5 rather than one value.
  EXPECT_LT(floors[1]->Position().y, 1.5f) << "the floor above hangs where it was";
  EXPECT_GT(floors[1]->Position().y, -0.01f) << "the floor above went into the ground";
  // The two upper floors must come down together: the original spacing of 3 has to survive the
  // fall, without a gap or one sinking into the other.
  EXPECT_NEAR(floors[2]->Position().y - floors[1]->Position().y, 3.0f, 0.05f) << "the top floor left the one below";
  for (GameObject* f : {floors[1], floors[2]}) {
    EXPECT_NEAR(f->Position().x, 4, 1e-3f);
    EXPECT_NEAR(f->Position().z, -2, 1e-3f);
    // glm returns these angles in radians, so the limit of 0.001 is roughly 0.06 degrees of tilt
    // over the three axes.
    EXPECT_LT(glm::length(glm::eulerAngles(f->Rotation())), 1e-3f) << "a falling floor tipped over";
  }
}

struct PaintCase {
  const char* templ;
  bool allWhite;
};

TEST_F(Street, PiecesTakeTheSectionColourOrTheCaptureWhite) {
  const Color white{0.96f, 0.97f, 1.0f, 1};
  // Each template appears twice, once in its own colour and once with the white override, covering
  // both component types that can break: PassBitBlockColor and IsEiffelTower.
  const PaintCase cases[] = {{"SectionFloorTeal", false}, {"SectionFloorTeal", true}, {"SectionBlockSun", false},
                             {"SectionBlockSun", true},   {"SectionLandmark", false}, {"SectionLandmark", true}};
  for (const PaintCase& c : cases) {
    SCOPED_TRACE(std::string(c.templ) + (c.allWhite ? ", all white" : ", own colour"));
    SetUp();
    // The override is set before the section is placed, so it holds for the section's first frame
    // as well as for the break.
    UAGlobals::AllWhiteBuildings = c.allWhite;
    UAGlobals::AllWhiteColorGlobal = white;
    GameObject* section = Place(c.templ, Vec3(0));
    h().Frame();
    Color own;
    // A section carries one of two components with matching member names. Its colour is read
    // before the break, so the expected value cannot be affected by what breaking does.
    if (auto* s = section->GetComponent<PassBitBlockColor>()) {
      own = s->BitBlockPassCol;
      s->ExplodeThisPart();
    } else {
      auto* l = section->GetComponent<IsEiffelTower>();
      ASSERT_NE(l, nullptr);
      own = l->BitBlockPassCol;
      l->ExplodeThisPart();
    }
    // If the two colours were equal, the white cases would pass even when the override was
    // ignored.
    ASSERT_NE(own, white) << "the section's own colour must differ from the white to show anything";
    h().Frame();

    const Color expected = c.allWhite ? white : own;
    std::vector<GameObject*> pieces = Pieces();
    ASSERT_FALSE(pieces.empty());
    for (GameObject* p : pieces) {
      auto* mr = p->GetComponent<MeshRenderer>();
      ASSERT_NE(mr, nullptr) << p->Name();
      // Pieces need a material of their own. Painting the shared one would give these pieces the
      // right colour too, but would also recolour everything else that uses it, which the
      // BlockPaint check below looks for.
      EXPECT_TRUE(mr->OwnsMaterial(0)) << p->Name() << " paints the shared material";
      EXPECT_EQ(mr->GetMaterial()->color, expected) << p->Name();
    }
    EXPECT_EQ(FindMaterial("BlockPaint")->color, Colors::white) << "a break repainted every block";
  }
  // The flag is static and outlives the harness, so it is put back for tests that run later in the
  // same process.
  UAGlobals::AllWhiteBuildings = false;
}

TEST_F(Street, BrokenPiecesStartApart) {
  // Pieces that start inside each other are flung apart by the solver before any blast does it.
  for (const char* templ : {"SectionFloorMint", "SectionBlockLilac", "SectionLandmark"}) {
    SCOPED_TRACE(templ);
    SetUp();
    // The section is both moved and turned, so spawn offsets applied along world axes instead of
    // the section's own would not pass unnoticed as they could at yaw 0.
    GameObject* section = Place(templ, Vec3(2, 0, 3), 30);
    h().Frame();
    if (auto* s = section->GetComponent<PassBitBlockColor>()) s->ExplodeThisPart();
    if (auto* l = section->GetComponent<IsEiffelTower>()) l->ExplodeThisPart();
    // Just one frame runs after the break, so the boxes are measured close to where they were
    // spawned, before the solver has had time to push overlapping ones apart.
    h().Frame();

    // A piece as an upright box. The half sizes come straight from the world scale, which takes
    // the piece to be a unit cube scaled to size; x and z are its horizontal edge directions.
    struct Box {
      std::string name;
      Vec3 centre, half, x, z;
    };
    std::vector<Box> boxes;
    for (GameObject* p : Pieces())
      boxes.push_back({p->Name(), p->Position(), p->LossyScale() * 0.5f, p->Rotation() * Vec3(1, 0, 0),
                       p->Rotation() * Vec3(0, 0, 1)});
    ASSERT_GT(boxes.size(), 4u);
    // Every piece stands upright (turned about the vertical only), so the separating axes are
    // the vertical and the four ground-plane edges.
    auto overlap = [](const Box& a, const Box& b) {
      // Pieces that merely touch are not an overlap. Two boxes 1 unit high with centres 0.997
      // apart count as separate, since 0.997 is at least 1 - 0.005.
      const float slack = 0.005f;
      if (std::fabs(a.centre.y - b.centre.y) >= a.half.y + b.half.y - slack) return false;
      Vec3 d = b.centre - a.centre;
      // One axis on which the boxes' shadows do not meet proves them apart. With unit boxes, one
      // of them turned 45 degrees, ra along a.x is 0.5 and rb is 0.707, so centres 1.21 apart on
      // that axis clear the limit of 1.202.
      for (Vec3 axis : {a.x, a.z, b.x, b.z}) {
        float ra = std::fabs(glm::dot(a.x, axis)) * a.half.x + std::fabs(glm::dot(a.z, axis)) * a.half.z;
        float rb = std::fabs(glm::dot(b.x, axis)) * b.half.x + std::fabs(glm::dot(b.z, axis)) * b.half.z;
        if (std::fabs(glm::dot(d, axis)) >= ra + rb - slack) return false;
      }
      // No axis separates them, and for upright boxes these five axes are sufficient, so they do
      // intersect.
      return true;
    };
    // Starting j after i tests each pair once and never compares a box with itself.
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j)
        EXPECT_FALSE(overlap(boxes[i], boxes[j])) << boxes[i].name << " inside " << boxes[j].name;
  }
}

// Every section template of the game: found by blasts (tag, body and collider on one object),
// and broken into pieces that look like the section did.
TEST_F(Street, EverySectionTemplateIsBreakableAndKeepsItsColour) {
  std::vector<std::string> names;
  for (auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(h().engine().Content().Dir()) / "templates")) {
    // rfind with position 0 is a prefix test, and dropping five characters removes ".json":
    // SectionFloorTeal.json becomes SectionFloorTeal. SectionRubble shares the prefix but is what
    // a break leaves, not something to break.
    std::string file = entry.path().filename().string();
    if (file.rfind("Section", 0) == 0 && file != "SectionRubble.json") names.push_back(file.substr(0, file.size() - 5));
  }
  // Guards against a wrong folder or a changed naming scheme, where the loop below would have
  // nothing to check and the test would pass.
  ASSERT_GE(names.size(), 2u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    SetUp();
    GameObject* s = Place(name, Vec3(0));
    ASSERT_NE(s, nullptr);
    h().Frame();
    EXPECT_EQ(s->Tag(), "ExplodableSection");
    auto* body = s->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    // Comparing the masked value with the whole mask requires each of these bits to be set; a
    // plain non-zero test would accept one of them. Vertical movement is left out, as floors have
    // to be able to drop.
    const uint32_t upright = Constraint::FreezePositionX | Constraint::FreezePositionZ | Constraint::FreezeRotation;
    EXPECT_TRUE(body->IsKinematic() || (body->Constraints() & upright) == upright)
        << "an intact section may only drop straight down";
    ASSERT_NE(s->GetComponent<BoxCollider>(), nullptr);
    // Probes inside the section 1.5 units up, so a collider that is present but misplaced, away
    // from where the section stands, does not pass.
    EXPECT_FALSE(Physics::OverlapSphere(s->Position() + Vec3(0, 1.5f, 0), 0.5f).empty());

    auto* section = s->GetComponent<PassBitBlockColor>();
    auto* landmark = s->GetComponent<IsEiffelTower>();
    ASSERT_TRUE(section || landmark);
    const Color passed = section ? section->BitBlockPassCol : landmark->BitBlockPassCol;
    // The intact look: the first mesh under the section.
    auto* look = s->GetComponentInChildren<MeshRenderer>();
    ASSERT_NE(look, nullptr);
    // Compared with a small tolerance, since the look's material and the component's colour are
    // two separately written values that must be kept in step.
    EXPECT_LT(glm::length(look->GetSharedMaterial()->color - passed), 0.01f) << "pieces change colour when it breaks";

    if (section) section->ExplodeThisPart();
    else landmark->ExplodeThisPart();
    h().Frame();
    EXPECT_FALSE(s->ActiveSelf());
    EXPECT_FALSE(FindGameObjectsWithTag("BitBlocks").empty()) << "no loose blocks to throw";
    // Blasts act on rigidbodies, so a loose block without one, or with a kinematic one, would stay
    // where it was spawned.
    for (GameObject* p : FindGameObjectsWithTag("BitBlocks")) {
      auto* rb = p->GetComponent<Rigidbody>();
      ASSERT_NE(rb, nullptr) << p->Name() << ": blasts push bodies only";
      EXPECT_FALSE(rb->IsKinematic()) << p->Name();
    }
  }
}

// Small templates that show the window and spawn-point lists on their own.
class SectionLists : public ContentFixture {
 protected:
  // Writes two minimal templates that the test scenes refer to: Bits, with a single block, and
  // Heap, with no pieces at all, so that a break can leave nothing solid behind.
  void SetUp() override {
    ContentFixture::SetUp();
    Write("templates/Bits.json", R"({"name": "Bits", "components": [{"type": "ColorMyBlocks", "BitBlocks": ["Bit"]}],
      "children": [{"name": "Bit", "tag": "BitBlocks", "components": [{"type": "MeshRenderer"}]}]})");
    Write("templates/Heap.json", R"({"name": "Heap", "components": [{"type": "ColorMyBlocks"}]})");
  }
  // Both arguments are JSON arrays pasted in as text, with entries given as paths such as
  // "Section/P0". Sign is a child that the cases put in neither list, so it has to survive the
  // break.
  void Scene(const std::string& points, const std::string& windows) {
    Write("scenes/First.json", R"({"objects": [{"name": "Section", "tag": "ExplodableSection", "components": [
      {"type": "PassBitBlockColor", "ExplodingBitBlocks": "Bits", "Rubble": "Heap", "RubbleSpawnPoint": "Section/Low",
       "SpawnBitBlockPoints": )" + points +
                                   R"(, "WindowList": )" + windows + R"(}],
      "children": [{"name": "Low"}, {"name": "P0"}, {"name": "P1"}, {"name": "W0"}, {"name": "W1"}, {"name": "Sign"}]}]})");
  }
  int CountRoots(const std::string& name) {
    int n = 0;
    // The comparison adds 1 or 0 per root. Unlike Roots in the Street fixture, this also counts a
    // live object that is already waiting for removal.
    for (auto& r : harness_->engine().Roots()) n += r->IsLive() && r->Name() == name;
    return n;
  }
};

TEST_F(SectionLists, WindowsAndSpawnPointsAsListed) {
  struct Case {
    const char* points;
    const char* windows;
    // Follows whether the list has entries, not whether they point at anything: "[null]" still
    // gives true, and only "[]" gives false.
    bool hasWindows;
    // One Bits root per listed spawn point, so an empty list gives none while the rubble still
    // appears.
    int clusters;
    std::vector<const char*> gone, kept;
  } cases[] = {
      {"[]", "[]", false, 0, {}, {"W0", "W1", "Sign"}},
      {R"(["Section/P0", "Section/P1"])", R"(["Section/W0", null, "Section/W1"])", true, 2, {"W0", "W1"}, {"Sign"}},
      {R"(["Section/P1"])", "[null]", true, 1, {}, {"W0", "W1", "Sign"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("points ") + c.points + ", windows " + c.windows);
    // The scene file has to be written before Start, which loads it; each case overwrites the file
    // of the previous one.
    Scene(c.points, c.windows);
    Harness& h = Start("First");
    h.Frame();
    auto* section = h.Get<PassBitBlockColor>("Section");
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->HasWindows, c.hasWindows);
    section->ExplodeThisPart();
    h.Frame();
    EXPECT_EQ(CountRoots("Bits"), c.clusters);
    EXPECT_EQ(CountRoots("Heap"), 1) << "the rubble comes whatever the lists hold";
    for (const char* w : c.gone) EXPECT_EQ(h.Find("Section/" + std::string(w)), nullptr) << w;
    for (const char* k : c.kept) EXPECT_NE(h.Find("Section/" + std::string(k)), nullptr) << k;
    // Null entries in the window list have to be passed over quietly; an error logged for one
    // would fail here even if the break looked right.
    EXPECT_TRUE(h.engine().Errors().empty());
  }
}

// A broken section that leaves nothing behind under the one above: the sleeping floor above
// must still notice its support has gone.
TEST_F(SectionLists, FloorAboveAnEmptyBreakFallsToo) {
  // Lower fills y 0 to 3 and Upper 3 to 6. No spawn points are listed and the empty Heap goes to
  // Far, 40 units off, so nothing new touches Upper and no contact with a piece can wake it.
  Write("scenes/First.json", R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
    {"name": "Lower", "tag": "ExplodableSection", "position": [0, 1.5, 0], "components": [
      {"type": "BoxCollider", "size": [6, 3, 6]}, {"type": "Rigidbody", "mass": 40, "constraints": 61},
      {"type": "PassBitBlockColor", "Rubble": "Heap", "RubbleSpawnPoint": "Far"}]},
    {"name": "Upper", "tag": "ExplodableSection", "position": [0, 4.5, 0], "components": [
      {"type": "BoxCollider", "size": [6, 3, 6]}, {"type": "Rigidbody", "mass": 40, "constraints": 61},
      {"type": "PassBitBlockColor", "Rubble": "Heap", "RubbleSpawnPoint": "Far"}]},
    {"name": "Far", "position": [40, 0, 0]}]})");
  Harness& h = Start("First");
  h.Seconds(3);
  GameObject* upper = h.Find("Upper");
  ASSERT_TRUE(upper->GetComponent<Rigidbody>()->IsSleeping());
  h.Get<PassBitBlockColor>("Lower")->ExplodeThisPart();
  h.Seconds(2);
  // Upper's centre must come down from 4.5 to 1.5, half its height of 3, which means it is resting
  // on the ground itself.
  EXPECT_NEAR(upper->Position().y, 1.5f, 0.05f) << "the upper floor hangs in the air";
}

// ------------------------------------------------------------------ the landmark

TEST_F(Street, LandmarkShowsItsBrokenVersionInPlace) {
  GameObject* landmark = Place("SectionLandmark", Vec3(5, 0, 8), 45);
  h().Frame();
  auto* tower = landmark->GetComponent<IsEiffelTower>();
  GameObject* pop = tower->BlockPop.Get();
  ASSERT_NE(pop, nullptr);
  EXPECT_FALSE(pop->ActiveInHierarchy());
  // World positions are recorded while the broken version is still a hidden child of the landmark,
  // to compare with them after it has been detached.
  const Vec3 at = pop->Position();
  const Vec3 piece = pop->Child(0)->Position();

  // The second call must do nothing: the broken version has already been handed over, and
  // DoThisOnce has to stay at 1.
  tower->ExplodeThisPart();
  tower->ExplodeThisPart();
  // The broken version must leave its parent, because the landmark is switched off and a child
  // would be hidden along with it.
  EXPECT_EQ(pop->Parent(), nullptr);
  EXPECT_TRUE(pop->ActiveInHierarchy());
  EXPECT_FALSE(landmark->ActiveSelf());
  EXPECT_EQ(tower->DoThisOnce, 1);
  // Checked before another frame runs, so any difference comes from the detaching and not from
  // physics. The landmark is turned by 45 degrees, so a lost parent rotation would show in the
  // child's position.
  EXPECT_LT(Distance(pop->Position(), at), 1e-4f);
  EXPECT_LT(Distance(pop->Child(0)->Position(), piece), 1e-4f) << "the pieces moved when the landmark broke";
  h().Frame();
  EXPECT_EQ(Roots("BlockPop").size(), 1u);
}

// Every city's landmark: broken, its pieces come down into a heap where it stood. Pieces that
// started inside one another would be flung across the map instead, and a landmark whose push
// is too weak would stand on in the shape of the whole.
TEST_F(Street, EveryCitysLandmarkComesDownInAHeapWhereItStood) {
  for (const char* name : {"ParisLandmark", "JapanLandmark", "NewYorkLandmark", "LondonLandmark", "EgyptLandmark",
                           "SwitzerlandLandmark", "AirportLandmark"}) {
    SCOPED_TRACE(name);
    SetUp();
    GameObject* landmark = Place(name, Vec3(0));
    ASSERT_NE(landmark, nullptr);
    h().Frame();
    auto* tower = landmark->GetComponent<IsEiffelTower>();
    ASSERT_NE(tower, nullptr);
    GameObject* pop = tower->BlockPop.Get();
    ASSERT_NE(pop, nullptr);
    float top = 0;
    // The intact height is taken from the hidden pieces before the break. With a highest piece at
    // 20, the heap would have to end below 12.
    for (auto& piece : pop->Children()) top = std::max(top, piece->Position().y);
    tower->ExplodeThisPart();
    h().Seconds(4);
    float highest = 0, farthest = 0;
    int pieces = 0;
    for (auto& piece : pop->Children()) {
      // Children without a body are not simulated and stay put, so they are left out of the height
      // and distance figures.
      if (!piece->GetComponent<Rigidbody>()) continue;
      ++pieces;
      const Vec3 p = piece->Position();
      highest = std::max(highest, p.y);
      // Horizontal distance from the origin, which is where the landmark was placed.
      farthest = std::max(farthest, std::sqrt(p.x * p.x + p.z * p.z));
    }
    EXPECT_GT(pieces, 10);
    EXPECT_LT(highest, top * 0.6f) << "the broken landmark still stands";
    EXPECT_LT(farthest, 40.0f) << "pieces were flung across the map";
    EXPECT_GT(highest, -0.5f) << "pieces fell through the ground";
  }
}

TEST_F(Street, LandmarkBreaksByRocketBlastsButNotByCrates) {
  struct Case {
    const char* explosion;
    bool scatter;
    bool breaks;
  } cases[] = {{"ExplosionZone", false, true}, {"ExplosionZone", true, true}, {"ExplosionTnt", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.explosion) + (c.scatter ? " (cluster)" : ""));
    SetUp();
    GameObject* landmark = Place("SectionLandmark", Vec3(0));
    GameObject* floor = Place("SectionFloorCoral", Vec3(8, 0, 0));
    h().Frame();
    GameObject* bang = CreateObject("Bang");
    // Against the landmark's side, within the small cluster blast's reach of it.
    bang->SetPosition(Vec3(3.5f, 1, 0));
    Component* e = AddByName(*bang, c.explosion);
    ASSERT_NE(e, nullptr);
    if (c.scatter) {
      // The flag is set before the explosion's first frame, so it is in place by the time the
      // explosion goes off.
      const FieldInfo* f = e->Class()->FindField("isScatterBomb");
      ASSERT_NE(f, nullptr);
      *static_cast<bool*>(f->address(*e)) = true;
    }
    // The crate's explosion is started by hand here, whereas ExplosionZone goes off by itself in
    // the frames that follow.
    if (std::string(c.explosion) == "ExplosionTnt") {
      ASSERT_TRUE(Call(*e, "ExplodeNow"));
    }
    h().Frames(3);
    EXPECT_EQ(landmark->GetComponent<IsEiffelTower>()->DoThisOnce == 1, c.breaks);
    EXPECT_EQ(landmark->ActiveSelf(), !c.breaks);
    // The floor next door shows the explosion did reach something breakable.
    if (!c.scatter) {
      // Left out for the cluster case, whose small blast is not expected to reach a floor placed
      // at x = 8.
      EXPECT_EQ(floor->GetComponent<PassBitBlockColor>()->DoThisOnce, 1);
    }
  }
}

// ------------------------------------------------------------------ settling

TEST_F(Street, BlownApartBuildingSettlesOnTheGround) {
  std::vector<GameObject*> sections;
  for (int f = 0; f < 3; ++f)
    sections.push_back(Place(f % 2 ? "SectionFloorCream" : "SectionFloorCoral", Vec3(0, 3.0f * f, 0)));
  sections.push_back(Place("SectionBlockTeal", Vec3(7, 0, 0)));
  sections.push_back(Place("SectionLandmark", Vec3(-10, 0, 4)));
  GameObject* crate = Place("BreakableCrate", Vec3(4, 0, -5));
  h().Frame();
  GameObject* bang = CreateObject("Bang");
  bang->SetPosition(Vec3(0, 1, -3.5f));
  ASSERT_NE(AddByName(*bang, "ExplosionZone"), nullptr);
  h().Frame();
  h().Frame();
  for (GameObject* s : sections) EXPECT_FALSE(s->ActiveSelf()) << s->Name() << " was in reach of the blast";
  // A prop gives up its own body when it breaks, so a missing Rigidbody shows that the blast
  // reached the crate.
  EXPECT_EQ(crate->GetComponent<Rigidbody>(), nullptr);

  std::vector<GameObject*> pieces = Pieces();
  ASSERT_GT(pieces.size(), 100u);
  std::vector<Vec3> start;
  // Start positions are taken two frames after the explosion was added, so the distance thrown is
  // measured from there.
  for (GameObject* p : pieces) start.push_back(p->Position());
  int thrown = 0;
  for (int frame = 0; frame < 60 * 12; ++frame) h().Frame();
  for (size_t i = 0; i < pieces.size(); ++i)
    if (pieces[i]->IsLive() && Distance(pieces[i]->Position(), start[i]) > 3) ++thrown;
  EXPECT_GT(thrown, static_cast<int>(pieces.size()) / 2) << "most pieces should be thrown clear of where they broke";
  for (GameObject* p : pieces) {
    if (!p->IsLive() || !p->ActiveInHierarchy()) continue;
    // A piece may come to rest on any face, so its centre can be as low as half its thinnest side.
    // A scale of (2, 1, 0.4) gives 0.2, and the centre must stay above 0.15.
    const float halfLow = std::min(std::min(p->LossyScale().x, p->LossyScale().y), p->LossyScale().z) * 0.5f;
    EXPECT_GT(p->Position().y, halfLow - 0.05f) << p->Name() << " sank into the ground";
    auto* rb = p->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_LT(glm::length(rb->Velocity()), 0.5f) << p->Name() << " still moving after twelve seconds";
  }
}

// A building hit at its foot comes down where it stood: its pieces end in a heap on its own
// footprint, not thrown out evenly in a ring over the street, and the heap goes to sleep, which
// is what makes a broken street cheap to keep simulating.
TEST_F(Street, BuildingHitAtItsFootSettlesIntoAHeapThatSleeps) {
  const Vec3 foot(0, 0, 0);
  for (int f = 0; f < 4; ++f) Place(f % 2 ? "SectionFloorMint" : "SectionFloorSun", foot + Vec3(0, 3.0f * f, 0));
  h().Frame();
  GameObject* bang = CreateObject("Bang");
  bang->SetPosition(foot + Vec3(0, 1, -3.5f));
  ASSERT_NE(AddByName(*bang, "ExplosionZone"), nullptr);
  h().Frames(2);
  std::vector<GameObject*> pieces = Pieces();
  ASSERT_GT(pieces.size(), 100u);
  h().Seconds(8);

  int live = 0, asleep = 0, onFootprint = 0, nearMiddle = 0;
  for (GameObject* p : pieces) {
    if (!p->IsLive() || !p->ActiveInHierarchy()) continue;
    ++live;
    if (p->GetComponent<Rigidbody>()->IsSleeping()) ++asleep;
    const Vec3 d = p->Position() - foot;
    // Height is ignored, so pieces piled high on the footprint count the same as those on the
    // ground. The two circles are nested: a piece within 3 units counts in both.
    const float out = std::hypot(d.x, d.z);
    if (out < 7) ++onFootprint;
    if (out < 3) ++nearMiddle;
  }
  ASSERT_GT(live, 100);
  // Integer arithmetic, rounded down: with 150 live pieces at least 145 must be asleep, more than
  // 37 within 7 units and more than 18 within 3.
  EXPECT_GE(asleep, live * 97 / 100) << "the heap should be at rest within eight seconds";
  // Light, slippery blocks skate out to 20 units and more; a quarter of them stay within a
  // few units of the walls they came from.
  EXPECT_GT(onFootprint, live / 4) << "the building should come down where it stood";
  // A ring leaves its middle empty; a heap has pieces there.
  EXPECT_GT(nearMiddle, live / 8) << "the pieces lie in a ring, not a heap";
}

// ------------------------------------------------------------------ props

TEST_F(Street, PropFallsApartIntoItsPieces) {
  GameObject* crate = Place("BreakableCrate", Vec3(0, 0, 0));
  h().Frame();
  auto* prop = crate->GetComponent<QuickBreak>();
  ASSERT_FALSE(prop->Bits.empty());
  for (auto& b : prop->Bits) ASSERT_FALSE(b->ActiveSelf());
  // Two blasts in one frame, then a third later: breaking is harmless to repeat.
  prop->BreakDown();
  prop->BreakDown();
  h().Frame();
  prop->BreakDown();
  h().Frame();

  EXPECT_EQ(crate->GetComponent<Rigidbody>(), nullptr);
  // The intact collider must be off once the pieces are released, or they would start inside it
  // and be pushed out.
  EXPECT_FALSE(crate->GetComponent<BoxCollider>()->Enabled());
  EXPECT_EQ(crate->FindChild("Whole"), nullptr);
  int bodies = 0;
  for (auto& b : prop->Bits) {
    // The pieces have to be detached before the intact model is removed, otherwise they would go
    // with it and these references would be empty.
    ASSERT_TRUE(b) << "a piece was removed with the prop's model";
    EXPECT_EQ(b->Parent(), nullptr);
    EXPECT_TRUE(b->ActiveSelf());
    // A piece without a body is allowed; the count below just requires at least two that physics
    // can move.
    if (auto* rb = b->GetComponent<Rigidbody>()) {
      ++bodies;
      EXPECT_FALSE(rb->IsKinematic()) << b->Name();
    }
  }
  EXPECT_GT(bodies, 1);
  h().Seconds(3);
  for (auto& b : prop->Bits) EXPECT_GT(b->Position().y, 0.1f) << b->Name();
}

// ------------------------------------------------------------------ shrinking

TEST_F(Street, ShrinkingPiecesWaitTenSecondsAndStopAtSixty) {
  struct Case {
    float startX;
    // Pieces that start under sixty also shrink, but for a single frame: the size check comes
    // after the first step, so 40 ends near 39.3.
    bool endsAtOrBelowSixty;
  } cases[] = {{100, true}, {61, true}, {40, false}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x scale " << c.startX);
    SetUp();
    GameObject* piece = CreateObject("Piece");
    piece->SetLocalScale(Vec3(c.startX, 2, 3));
    auto* shrink = piece->AddComponent<ShrinkAway>();
    h().Seconds(9.9f);
    EXPECT_FALSE(shrink->Shrink);
    EXPECT_EQ(piece->LocalScale(), Vec3(c.startX, 2, 3));
    // Crosses the ten-second mark, from 9.9 to 10.1. The five seconds after it are ample: at 1/60
    // of the scale per frame, 100 falls below 60 in 31 steps, about half a second.
    h().Seconds(0.2f);
    h().Seconds(5);
    EXPECT_FALSE(shrink->Shrink);
    const Vec3 s = piece->LocalScale();
    EXPECT_LT(s.x, c.startX);
    EXPECT_NEAR(s.y / s.x, 2 / c.startX, 1e-4f) << "all three axes shrink alike";
    if (c.endsAtOrBelowSixty) {
      EXPECT_LE(s.x, 60);
      // The last step starts above 60 and removes a sixtieth, so the result stays above 59; 58
      // leaves some margin. Starting at 61, one step gives about 59.98.
      EXPECT_GT(s.x, 58) << "kept shrinking past sixty";
    } else {
      // One frame's share of the scale, and no more.
      EXPECT_NEAR(s.x, c.startX * (1 - Harness::kFrameSeconds), c.startX * 1e-4f);
    }
  }
}

}  // namespace
}  // namespace rc::test
