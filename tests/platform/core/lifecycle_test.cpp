// The frame: hook order, declared execution order, timed routines, time scale, removal and
// scene loads.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/time.h"
#include "support/content_fixture.h"
#include "test_components.h"

namespace rc::test {
namespace {

// Runs small scenes frame by frame and checks when things happen, not just that they happen. Two
// kinds of evidence are used: the journal, in which Probe components write "object.hook" entries
// in the order they run, and class-wide counters such as Ticker::Steps and Tally::Alive. A test
// writes its scene files, calls Start, then advances time with Frame, Frames or Seconds. Journal
// and counters are shared by the whole program, so they are cleared or set before they are relied
// on.
class Lifecycle : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    Probe::Journal.clear();
  }
  // Gives the position of the entry's first appearance, or -1 if it never appeared. A missing
  // entry thus looks earlier than any real one, which matters when two positions are compared.
  static int IndexOf(const std::string& entry) {
    auto& j = Probe::Journal;
    auto it = std::find(j.begin(), j.end(), entry);
    return it == j.end() ? -1 : static_cast<int>(it - j.begin());
  }
};

TEST_F(Lifecycle, HooksRunCreateEnableStartThenUpdate) {
  Write("scenes/First.json", R"({"objects": [{"name": "P", "components": [{"type": "Probe"}]}]})");
  Harness& h = Start("First");
  // Create and enable have already run when Start returns; start and the first update wait for the
  // first frame.
  EXPECT_EQ(Probe::Journal, (std::vector<std::string>{"P.create", "P.enable"}));
  h.Frame();
  EXPECT_EQ(Probe::Journal, (std::vector<std::string>{"P.create", "P.enable", "P.start", "P.update"}));
}

TEST_F(Lifecycle, DeclaredOrderStartsEarlyClassesFirst) {
  // The late one comes first in the file; its class order still puts it second.
  Write("scenes/First.json", R"({"objects": [
      {"name": "Late", "components": [{"type": "Probe"}]},
      {"name": "Early", "components": [{"type": "EarlyBird"}]}]})");
  Harness& h = Start("First");
  h.Frame();
  // Without this check a missing early entry, at -1, would pass the comparison below. The late one
  // needs no such check: if it were missing, no position from 0 up could be less than -1.
  ASSERT_GE(IndexOf("Early.early-start"), 0);
  EXPECT_LT(IndexOf("Early.early-start"), IndexOf("Late.start"));
}

TEST_F(Lifecycle, InactiveObjectsWakeWhenActivated) {
  Write("scenes/First.json", R"({"objects": [{"name": "P", "active": false, "components": [{"type": "Probe"}]}]})");
  Harness& h = Start("First");
  h.Frame();
  EXPECT_TRUE(Probe::Journal.empty());
  // The harness's Find reaches inactive objects too, unlike the plain Find, which skips them.
  h.Find("P")->SetActive(true);
  // SetActive runs both hooks before it returns; no frame is needed in between.
  EXPECT_EQ(Probe::Journal, (std::vector<std::string>{"P.create", "P.enable"}));
  h.Frame();
  h.Find("P")->SetActive(false);
  EXPECT_EQ(Probe::Journal.back(), "P.disable");
}

TEST_F(Lifecycle, RoutinesWaitInGameTimeAndFreezeAtTimeScaleZero) {
  Write("scenes/First.json", R"({"objects": [{"name": "T", "components": [{"type": "Ticker", "Interval": 0.5}]}]})");
  Harness& h = Start("First");
  Ticker::Steps = 0;
  h.Frame();  // Start runs the routine up to its first wait
  h.Seconds(1.0f);
  // Two waits of 0.5 s fit into the second that passed, and each is followed by one step.
  EXPECT_EQ(Ticker::Steps, 2);
  Time::SetTimeScale(0);
  // At 60 frames a second this is 2 s of real time, enough for four more steps if waits ignored
  // the time scale.
  h.Frames(120);
  EXPECT_EQ(Ticker::Steps, 2) << "waits must not run down while the time scale is 0";
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0f);
  Time::SetTimeScale(1);
  h.Seconds(0.5f);
  EXPECT_EQ(Ticker::Steps, 3);
}

TEST_F(Lifecycle, RoutinesStopWhenTheirObjectIsDeactivated) {
  Write("scenes/First.json", R"({"objects": [{"name": "T", "components": [{"type": "Ticker", "Interval": 0.1}]}]})");
  Harness& h = Start("First");
  Ticker::Steps = 0;
  h.Seconds(0.55f);
  int before = Ticker::Steps;
  // About five waits of 0.1 s fit into 0.55 s; asking for four leaves room for the first frame and
  // for waits that end on a frame.
  EXPECT_GE(before, 4);
  h.Find("T")->SetActive(false);
  h.Seconds(1.0f);
  EXPECT_EQ(Ticker::Steps, before);
  // Reactivation runs Start only once per life, so the routine stays stopped.
  h.Find("T")->SetActive(true);
  h.Seconds(1.0f);
  EXPECT_EQ(Ticker::Steps, before);
}

TEST_F(Lifecycle, ARoutineMaySwitchOffItsOwnObject) {
  Write("scenes/First.json", R"({"objects": [{"name": "Piece", "components": [{"type": "SelfSwitchOff"}]}]})");
  Harness& h = Start("First");
  SelfSwitchOff::Steps = 0;
  h.Seconds(0.5f);
  EXPECT_EQ(SelfSwitchOff::Steps, 1) << "the step that switched it off finishes; no later step runs";
  EXPECT_FALSE(h.Find("Piece")->ActiveSelf());
}

TEST_F(Lifecycle, FixedStepsFollowGameTimeNotFrames) {
  Write("scenes/First.json", R"({"objects": []})");
  Harness& h = Start("First");
  h.Seconds(1.0f);
  // 1 s of game time at 0.02 s a step; the frame count (60) does not matter.
  EXPECT_NEAR(h.engine().Now(), 1.0, 1e-6);
  // At half scale the same 60 frames make only 0.5 s of game time, or 25 steps of 0.02 s.
  Time::SetTimeScale(0.5f);
  double before = h.engine().Now();
  h.Frames(60);
  EXPECT_NEAR(h.engine().Now() - before, 0.5, 1e-6);
}

TEST_F(Lifecycle, RemovalHappensAtTheEndOfTheFrameOrAfterADelay) {
  Write("scenes/First.json", R"({"objects": [
      {"name": "Now", "tag": "Criminal", "components": [{"type": "Probe"}]},
      {"name": "Later", "tag": "Criminal", "components": [{"type": "Probe"}]}]})");
  Harness& h = Start("First");
  h.Frame();
  // A Ref turns false once its object is removed, so it can still be asked after the flush, when a
  // plain pointer could not.
  Ref<GameObject> now = h.Find("Now")->SelfRef();
  Destroy(now.Get());
  EXPECT_TRUE(now) << "still there until the frame's flush";
  Destroy(h.Find("Later"), 0.5f);
  h.Frame();
  EXPECT_FALSE(now);
  // One frame uses up only about 1/60 s of the 0.5 s delay, so Later still counts.
  EXPECT_EQ(CountActiveWithTag("Criminal"), 1);
  // This also fails if the remove hook never ran, since -1 is greater than no position.
  EXPECT_EQ(IndexOf("Now.remove") > IndexOf("Now.disable"), true);
  h.Seconds(0.5f);
  EXPECT_EQ(h.Find("Later"), nullptr);
  EXPECT_EQ(CountActiveWithTag("Criminal"), 0);
}

TEST_F(Lifecycle, SceneLoadReplacesEverythingButKeptObjects) {
  Write("scenes/First.json", R"({"objects": [
      {"name": "Keeper", "components": [{"type": "Ticker", "Interval": 0.1}]},
      {"name": "Goner", "components": [{"type": "Probe"}]}]})");
  Write("scenes/Second.json", R"({"objects": [{"name": "Fresh", "components": [{"type": "Probe"}]}]})");
  Harness& h = Start("First");
  h.Frame();
  // The mark must be set before the load is carried out at the end of the next frame; Goner,
  // without it, is removed then.
  DontDestroyOnLoad(h.Find("Keeper"));
  Ticker::Steps = 0;
  Scenes::Load(1);
  EXPECT_EQ(Scenes::ActiveName(), "First") << "a load waits for the end of the frame";
  h.Frame();
  EXPECT_EQ(Scenes::ActiveName(), "Second");
  EXPECT_EQ(Scenes::ActiveBuildIndex(), 1);
  EXPECT_EQ(h.Find("Goner"), nullptr);
  EXPECT_GE(IndexOf("Goner.remove"), 0);
  EXPECT_NE(h.Find("Keeper"), nullptr);
  EXPECT_NE(h.Find("Fresh"), nullptr);
  h.Seconds(0.5f);
  EXPECT_GE(Ticker::Steps, 4) << "the kept object's routine goes on across the load";
}

TEST_F(Lifecycle, ARemovedLevelIsGoneAtOnceAndFreedOverTheFramesAfter) {
  // A building of many blocks, as the later worlds have: the load must not free them all in
  // its own frame, yet nothing may reach them once they are removed.
  constexpr int kBlocks = 1500;
  std::string blocks;
  // Builds the children's JSON as text, with a comma before each entry but the first.
  for (int i = 0; i < kBlocks; ++i)
    blocks += std::string(i ? "," : "") + R"({"name": "B)" + std::to_string(i) +
              R"(", "components": [{"type": "Tally"}]})";
  const std::string looseObject = R"({"name": "Loose", "components": [{"type": "Tally"}, {"type": "Probe"}]})";
  Write("scenes/First.json",
        R"({"objects": [{"name": "Building", "children": [)" + blocks + "]}, " + looseObject + "]}");
  Write("scenes/Second.json", R"({"objects": [{"name": "Fresh"}]})");
  Harness& h = Start("First");
  h.Frame();
  // One Tally for each block and one on Loose: 1501.
  ASSERT_EQ(Tally::Alive, kBlocks + 1);

  // A component removed on its own is gone at the flush, its object staying.
  GameObject* loose = h.Find("Loose");
  Ref<Tally> looseTally = loose->GetComponent<Tally>()->SelfRef<Tally>();
  loose->RemoveComponent(looseTally.Get());
  EXPECT_TRUE(looseTally) << "still there until the frame's flush";
  h.Frame();
  EXPECT_FALSE(looseTally);
  EXPECT_EQ(loose->GetComponent<Tally>(), nullptr);
  EXPECT_NE(loose->GetComponent<Probe>(), nullptr);

  // Handles to a top-level object, to a component deep inside the building and to one on another
  // object. All three must turn false in the frame of the load, even though the memory behind them
  // may be freed much later.
  Ref<GameObject> building = h.Find("Building")->SelfRef();
  Ref<Tally> block = building->Child(kBlocks / 2)->GetComponent<Tally>()->SelfRef<Tally>();
  Ref<Probe> probe = loose->GetComponent<Probe>()->SelfRef<Probe>();
  Scenes::Load(1);
  h.Frame();
  EXPECT_FALSE(building);
  EXPECT_FALSE(block);
  EXPECT_FALSE(probe);
  EXPECT_EQ(h.Find("Building"), nullptr);
  // The frame before this one carried out the load, and this one begins the freeing. Tally::Alive
  // shows how much is still waiting, which the handles no longer can.
  h.Frame();
  EXPECT_GT(Tally::Alive, 0) << "a level is freed over several frames, not in one";
  EXPECT_LT(Tally::Alive, kBlocks + 1) << "freeing starts in the frame after the load";
  h.Seconds(1);
  EXPECT_EQ(Tally::Alive, 0) << "within a second of the next level";

  Start("First");
  Scenes::Load(1);
  // Reached through harness_ because h was bound to the harness of the first Start. A single frame
  // carries out the load and leaves blocks waiting, so the reset below has something to free.
  harness_->Frame();
  ASSERT_GT(Tally::Alive, 0);
  harness_.reset();
  EXPECT_EQ(Tally::Alive, 0) << "an engine that stops frees what was still waiting";
}

TEST_F(Lifecycle, TagsAreFoundOnlyOnActiveObjects) {
  Write("scenes/First.json", R"({"objects": [
      {"name": "A", "tag": "Criminal"}, {"name": "B", "tag": "Criminal", "active": false},
      {"name": "C", "tag": "Criminal"}]})");
  Harness& h = Start("First");
  // Three objects carry the tag, but B is inactive, which leaves two. FindWithTag then gives the
  // earlier of them, A.
  EXPECT_EQ(FindGameObjectsWithTag("Criminal").size(), 2u);
  EXPECT_EQ(FindWithTag("Criminal"), h.Find("A"));
  // The new tag counts at once: without a frame in between, the next search passes over A and
  // finds C.
  h.Find("A")->SetTag("Off");
  EXPECT_EQ(FindWithTag("Criminal"), h.Find("C"));
  EXPECT_EQ(CountActiveWithTag("Off"), 1);
  EXPECT_EQ(Find("B"), nullptr) << "plain Find skips inactive objects";
  EXPECT_NE(FindIncludingInactive("B"), nullptr);
}

TEST_F(Lifecycle, ClassWideFieldsResetToProgramStart) {
  Probe::Clicks = 5;
  Probe::LastArg = "x";
  ResetClassWideFields();
  EXPECT_EQ(Probe::Clicks, 0);
  EXPECT_EQ(Probe::LastArg, "");
  std::ostringstream out;
  Probe::Clicks = 2;
  PrintClassWideFields(out);
  // The line break is part of the search, so a value such as 20 would not match.
  EXPECT_NE(out.str().find("Probe.Clicks = 2\n"), std::string::npos);
  std::string text = out.str();
  EXPECT_LT(text.find("Probe.Clicks"), text.find("Ticker.Steps")) << "lines are sorted";
}

}  // namespace
}  // namespace rc::test
