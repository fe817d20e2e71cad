// Scenes and templates from JSON: fields, references, copies, and the errors bad files give.
#include <gtest/gtest.h>

#include "platform/content.h"
#include "support/content_fixture.h"
#include "test_components.h"

namespace rc::test {
namespace {

// Writes scenes and templates as JSON text, starts them, and compares the built objects with what
// the text says. Probe has a field for each kind of value a file can hold, so one component covers
// numbers, colours, references, templates and bindings. BrokenScene turns this round: a table of
// faulty scenes runs through one test that expects a single error and no objects. Files must be
// written before Start, which reads the scene and the templates it needs straight away.
class SceneData : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    // The journal belongs to the class and outlives a test, so entries from an earlier one are
    // dropped here.
    Probe::Journal.clear();
  }
};

TEST_F(SceneData, FieldsAndReferencesComeFromTheFile) {
  Write("templates/Crate.json", R"({"name": "Crate", "tag": "TNT", "components": [{"type": "Probe", "Count": 7}]})");
  // Holder comes first yet refers to Other, Group and Leaf, which stand further down, so
  // references can only be resolved once the whole file's objects are known. A path such as
  // "Group/Leaf" walks down through children, and Peer names an object but ends up pointing at
  // that object's Probe.
  Write("scenes/First.json", R"({
    "objects": [
      {"name": "Holder", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [{"type": "Probe", "Count": 5, "Speed": 2.5, "Flag": true, "Label": "hi",
                        "Offset": [1, 0, -1], "Tint": "#ff800080", "Target": "Group/Leaf",
                        "Peer": "Other", "Points": ["Other", "Group"], "Numbers": [4, 5, 6],
                        "Spawn": "Crate"}]},
      {"name": "Other", "components": [{"type": "Probe"}]},
      {"name": "Group", "children": [{"name": "Leaf", "tag": "Criminal"}]}
    ]})");
  Harness& h = Start("First");
  ASSERT_TRUE(h.engine().Errors().empty());
  auto* p = h.Get<Probe>("Holder");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Count, 5);
  EXPECT_FLOAT_EQ(p->Speed, 2.5f);
  EXPECT_TRUE(p->Flag);
  EXPECT_EQ(p->Label, "hi");
  EXPECT_EQ(p->Offset, Vec3(1, 0, -1));
  // The colour is written as red, green, blue, alpha in pairs of hex digits: "#ff800080" has 80
  // for green and for alpha, which is 128 of 255, about 0.502.
  EXPECT_NEAR(p->Tint.g, 128 / 255.0f, 1e-6);
  EXPECT_NEAR(p->Tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(p->Target.Get(), h.Find("Group/Leaf"));
  EXPECT_EQ(p->Peer.Get(), h.Get<Probe>("Other"));
  ASSERT_EQ(p->Points.size(), 2u);
  EXPECT_EQ(p->Points[1].Get(), h.Find("Group"));
  EXPECT_EQ(p->Numbers, (std::vector<int>{4, 5, 6}));
  ASSERT_TRUE(p->Spawn);
  EXPECT_EQ(p->Spawn.Get()->Name(), "Crate");
  // Defaults stay where the file says nothing.
  EXPECT_EQ(h.Get<Probe>("Other")->Count, 3);
  EXPECT_NEAR(h.Find("Holder")->Position().y, 2, 1e-6);
  // A quarter turn about y swings forward from +z to +x.
  EXPECT_NEAR(h.Find("Holder")->Forward().x, 1, 1e-5);
}

TEST_F(SceneData, TemplateCopiesPlaceThemselvesAndKeepTheirOwnReferences) {
  Write("templates/Pair.json", R"({
    "name": "Pair", "position": [0, 5, 0],
    "components": [{"type": "Probe", "Target": "Inner"}],
    "children": [{"name": "Inner", "position": [1, 0, 0]}]})");
  Write("scenes/First.json", R"({"objects": [{"name": "Anchor", "position": [10, 0, 0]}]})");
  Harness& h = Start("First");
  const Template* t = LoadTemplate("Pair");
  ASSERT_NE(t, nullptr);

  // The three forms differ in where the copy lands: at the template's own position, at the one
  // given, or at the template's position taken relative to the parent, here (10, 0, 0) plus (0, 5,
  // 0).
  GameObject* own = Instantiate(t);
  GameObject* placed = Instantiate(t, Vec3(0, 0, 20), FromEuler({0, 90, 0}));
  GameObject* under = Instantiate(t, h.Find("Anchor"));
  EXPECT_EQ(own->Position(), Vec3(0, 5, 0));
  EXPECT_EQ(placed->Position(), Vec3(0, 0, 20));
  // The child sits 1 along its parent's x. Turned by 90 degrees about y that becomes 1 along -z,
  // so 20 - 1 = 19.
  EXPECT_NEAR(placed->Child(0)->Position().z, 19, 1e-5);  // the child turned with its parent
  EXPECT_EQ(under->Parent(), h.Find("Anchor"));
  EXPECT_NEAR(under->Position().x, 10, 1e-5);
  EXPECT_NEAR(under->Position().y, 5, 1e-5);
  // Each copy's reference points into that copy, not into the first one.
  EXPECT_EQ(placed->GetComponent<Probe>()->Target.Get(), placed->Child(0));
  EXPECT_EQ(under->GetComponent<Probe>()->Target.Get(), under->Child(0));
}

TEST_F(SceneData, FieldsWrittenByTheCreatorAreSeenByTheCopysFirstFrame) {
  Write("templates/Rocketish.json", R"({"name": "R", "components": [{"type": "Probe"}]})");
  Write("scenes/First.json", R"({"objects": []})");
  Harness& h = Start("First");
  GameObject* copy = Instantiate(LoadTemplate("Rocketish"));
  // This works because the start hook waits for the next frame; whoever makes a copy can set its
  // fields until then, and StartCountSeen records what the hook found.
  copy->GetComponent<Probe>()->Count = 42;
  h.Frame();
  EXPECT_EQ(copy->GetComponent<Probe>()->StartCountSeen, 42);
}

TEST_F(SceneData, ObjectsMayStartFromATemplateAndOverrideIt) {
  Write("templates/Base.json", R"({"name": "Base", "tag": "Car",
      "components": [{"type": "Probe", "Count": 1, "Label": "base", "Target": "Wheel"}],
      "children": [{"name": "Wheel"}]})");
  // A names the component type its template already has, so the fields merge into that one
  // component: Count becomes 2 while Label keeps "base". B changes only name and position.
  Write("scenes/First.json", R"({"objects": [
      {"template": "Base", "name": "A", "components": [{"type": "Probe", "Count": 2}]},
      {"template": "Base", "name": "B", "position": [3, 0, 0]}]})");
  Harness& h = Start("First");
  ASSERT_TRUE(h.engine().Errors().empty());
  EXPECT_EQ(h.Get<Probe>("A")->Count, 2);
  EXPECT_EQ(h.Get<Probe>("A")->Label, "base");
  EXPECT_EQ(h.Get<Probe>("B")->Count, 1);
  EXPECT_EQ(h.Find("A")->Tag(), "Car");
  EXPECT_EQ(h.Get<Probe>("A")->Target.Get(), h.Find("A")->Child(0));
  EXPECT_EQ(h.Get<Probe>("B")->Target.Get(), h.Find("B")->Child(0));
}

TEST_F(SceneData, ABrokenTemplateReadOnFirstUseIsReportedOnceWhenFirstUsed) {
  Write("templates/Bad.json", R"({"name": "Bad", "components": [{"type": "Probe", "Count": "many"}]})");
  Write("scenes/First.json",
        R"({"objects": [{"name": "Holder", "components": [{"type": "Probe", "SpawnLater": "Bad"}]}]})");
  Harness& h = Start("First");
  ASSERT_TRUE(h.engine().Errors().empty()) << "the scene loads; the template is read when it is used";
  auto* p = h.Get<Probe>("Holder");
  ASSERT_NE(p, nullptr);
  // The handle counts as set although its file has not been read; only Instantiate below reads it
  // and meets the fault.
  ASSERT_TRUE(p->SpawnLater);
  EXPECT_EQ(Instantiate(p->SpawnLater), nullptr);
  ASSERT_EQ(h.engine().Errors().size(), 1u);
  const std::string& e = h.engine().Errors()[0];
  EXPECT_NE(e.find("Bad.json"), std::string::npos) << e;
  EXPECT_NE(e.find("/components/0/Count"), std::string::npos) << e;
  // Asked again (a spawner tries every wave): still nothing, and no second report.
  EXPECT_EQ(p->SpawnLater.Get(), nullptr);
  EXPECT_EQ(h.engine().Errors().size(), 1u);
  // Only Holder exists: the failed copies left no partial object behind.
  EXPECT_EQ(h.engine().ObjectCount(), 1);
}

// One row of the table below. The text in "what" also becomes part of the test's name, so it has
// to stay distinct between rows.
struct BrokenCase {
  const char* what;
  const char* scene;
  const char* path;     // the JSON path the message must name
  const char* mention;  // and a word of what was expected
};

class BrokenScene : public ContentFixture, public ::testing::WithParamInterface<BrokenCase> {};

// Runs once for each row, with its own SetUp, so the count of one error concerns that row alone.
// The path and the mention are searched for as parts of the message; the wording around them is
// free to change.
TEST_P(BrokenScene, GivesOneErrorNamingFileAndPath) {
  const BrokenCase& c = GetParam();
  Write("scenes/First.json", c.scene);
  Harness& h = Start("First");
  ASSERT_EQ(h.engine().Errors().size(), 1u) << c.what;
  const std::string& e = h.engine().Errors()[0];
  EXPECT_NE(e.find("First.json"), std::string::npos) << e;
  EXPECT_NE(e.find(c.path), std::string::npos) << e;
  EXPECT_NE(e.find(c.mention), std::string::npos) << e;
  EXPECT_EQ(h.engine().ObjectCount(), 0) << "a broken scene must not be half built";
}

// Paths count from zero: the dangling reference sits in the second object, its first child, that
// child's first component, which gives /objects/1/children/0/components/0/Target. The number rows
// fail at different limits. 1e400 is beyond a double, about 1.8e308; 1e300 fits a double but not a
// float, about 3.4e38; 5000000000 is a valid integer but more than the 2147483647 of a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenScene,
    ::testing::Values(
        BrokenCase{"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "Count": "three"}]}]})",
                   "/objects/0/components/0/Count", "integer"},
        BrokenCase{"unknown component", R"({"objects": [{"components": [{"type": "Rocketeer"}]}]})",
                   "/objects/0/components/0/type", "Rocketeer"},
        BrokenCase{"unknown field", R"({"objects": [{"components": [{"type": "Probe", "Colour": 1}]}]})",
                   "/objects/0/components/0/Colour", "no field"},
        BrokenCase{
            "dangling reference",
            R"({"objects": [{"name": "A"}, {"name": "B", "children": [{"components": [{"type": "Probe", "Target": "A/Nope"}]}]}]})",
            "/objects/1/children/0/components/0/Target", "A/Nope"},
        BrokenCase{"reference without the component",
                   R"({"objects": [{"name": "A"}, {"components": [{"type": "Probe", "Peer": "A"}]}]})",
                   "/objects/1/components/0/Peer", "no component"},
        BrokenCase{"unknown template", R"({"objects": [{"components": [{"type": "Probe", "Spawn": "Nothing"}]}]})",
                   "/objects/0/components/0/Spawn", "Nothing"},
        BrokenCase{"unknown template read on first use",
                   R"({"objects": [{"components": [{"type": "Probe", "SpawnLater": "Nothing"}]}]})",
                   "/objects/0/components/0/SpawnLater", "Nothing"},
        BrokenCase{
            "binding to a missing method",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "OnPoke": {"object": "A", "method": "Fly"}}]}]})",
            "/objects/0/components/0/OnPoke", "Fly"},
        BrokenCase{"bad layer", R"({"objects": [{"layer": 40}]})", "/objects/0/layer", "0 to 31"},
        BrokenCase{"not JSON", R"({"objects": [)", "/", "not valid JSON"},
        BrokenCase{"number beyond a double",
                   R"({"objects": [{"name": "A"}, {"components": [{"type": "Probe", "Count": 1e400}]}]})",
                   "/objects/1/components/0/Count", "number overflow"},
        BrokenCase{"integer beyond an int",
                   R"({"objects": [{"components": [{"type": "Probe", "Count": 5000000000}]}]})",
                   "/objects/0/components/0/Count", "too large"},
        BrokenCase{"number beyond a float", R"({"objects": [{"position": [0, 1e300, 0]}]})", "/objects/0/position/1",
                   "too large"},
        BrokenCase{"template name leaving its folder",
                   R"({"objects": [{"components": [{"type": "Probe", "Spawn": "../../etc/x"}]}]})",
                   "/objects/0/components/0/Spawn", "not a template name"},
        BrokenCase{"absolute template name", R"({"objects": [{"template": "/etc/passwd"}]})", "/objects/0/template",
                   "not a template name"}),
    [](const auto& param) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "not JSON"
      // becomes "not_JSON". Rows that differ only in punctuation would get the same name, which it
      // refuses.
      std::string n = param.param.what;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(SceneData, ABrokenSceneLoadKeepsTheCurrentScene) {
  Write("scenes/First.json", R"({"objects": [{"name": "Stays", "components": [{"type": "Probe"}]}]})");
  // Count is a whole-number field, so 1.5 is the fault that stops this load.
  Write("scenes/Second.json", R"({"objects": [{"components": [{"type": "Probe", "Count": 1.5}]}]})");
  Harness& h = Start("First");
  Scenes::Load("Second");
  // The load is carried out at the end of this frame, so the error appears only after it.
  h.Frame();
  EXPECT_EQ(h.engine().Errors().size(), 1u);
  EXPECT_NE(h.Find("Stays"), nullptr);
  EXPECT_EQ(Scenes::ActiveName(), "First");
}

TEST_F(SceneData, BindingsCallMethodsByNameWithAnArgument) {
  Write("scenes/First.json", R"({"objects": [
      {"name": "Button", "components": [{"type": "Probe", "OnPoke": {"object": "Receiver", "method": "ClickWith", "arg": "TimesThree"}}]},
      {"name": "Receiver", "components": [{"type": "Probe"}]}]})");
  Harness& h = Start("First");
  // Clicks is shared by all Probes: it shows that a bound method ran, whichever object it ran on,
  // and must start from a known value.
  Probe::Clicks = 0;
  // Poke fires the OnPoke binding, which looks up ClickWith on Receiver by name and hands it the
  // text from the file.
  h.Get<Probe>("Button")->Poke();
  EXPECT_EQ(Probe::Clicks, 1);
  EXPECT_EQ(Probe::LastArg, "TimesThree");
  // A binding whose object is gone does nothing.
  Destroy(h.Find("Receiver"));
  // Destroy takes effect at the end of the frame; without this one Receiver would still be there
  // to answer.
  h.Frame();
  h.Get<Probe>("Button")->Poke();
  EXPECT_EQ(Probe::Clicks, 1);
}

}  // namespace
}  // namespace rc::test
