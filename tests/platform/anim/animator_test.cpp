// Animator: clips on transforms, activation and component fields; events; parameters and
// transitions; Play; layers; freezing; enable and disable.
#include <gtest/gtest.h>

#include <cmath>

#include "anim_fixture.h"
#include "platform/anim/anim_module.h"
#include "platform/content.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rc::test {

// Registers Gauge so that scenes can create it by type name and clips can reach the fields and
// methods listed in its Describe.
RC_COMPONENT(Gauge)

namespace {

// Length of one frame in seconds. The frame counts below rest on 60 frames a second, so 30 frames
// are 0.5 s.
constexpr float kDt = Harness::kFrameSeconds;

// x of A goes 0 -> 10 over `length` seconds.
std::string Slide(float length, bool loop, const std::string& events = "[]") {
  // The length is used twice, for the clip and for its last key, so x reaches 10 exactly at the
  // end. It moves 10 / length per second, which is 5 for a 2 s clip. `events` must be a complete
  // JSON array.
  return R"({"length": )" + std::to_string(length) + R"(, "loop": )" + (loop ? "true" : "false") +
         R"(, "curves": [{"property": "localPosition.x", "keys": [[0, 0], [)" + std::to_string(length) +
         R"(, 10]]}], "events": )" + events + "}";
}

using Animation = AnimFixture;

TEST_F(Animation, EndEventCallsTheBoundMethodOnceThroughFrames) {
  Harness& h = StartWith(OneClip(Slide(0.5f, false, R"([{"time": "end", "method": "Done"}])")));
  h.Frames(29);  // 0.483 s
  EXPECT_TRUE(Gauge::Calls.empty());
  // 31 frames make 0.517 s, clear of any rounding at the 0.5 s mark.
  h.Frames(2);
  EXPECT_EQ(Gauge::Calls, (std::vector<std::string>{"A.Done"}));
  EXPECT_FLOAT_EQ(Obj("A").LocalPosition().x, 10);  // the end pose is written before the event
  const uint64_t placed = Obj("A").PlacementVersion();
  h.Frames(60);
  EXPECT_EQ(Gauge::Calls.size(), 1u);
  EXPECT_EQ(Obj("A").PlacementVersion(), placed);  // a held pose does not count as moving
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Animation, EventsReachChildrenAndNamedObjectsInTimeOrder) {
  // The later event is listed first, so the expected order can only come from sorting by time. One
  // event names its component and the other leaves the method to be found on the object.
  Write("anims/Test.json", OneClip(Slide(0.5f, false, R"([
      {"time": 0.3, "method": "Note", "object": "Panel", "arg": "hi"},
      {"time": 0.1, "method": "Done", "object": "Kid", "component": "Gauge"}])")));
  // A has no Gauge here, so the calls can only come from the objects the events name: a child, and
  // a root object outside A.
  Harness& h = Start(R"({"objects": [
      {"name": "A", "components": [{"type": "Animator", "controller": "Test"}],
       "children": [{"name": "Kid", "components": [{"type": "Gauge"}]}]},
      {"name": "Panel", "components": [{"type": "Gauge"}]}]})");
  h.Seconds(0.6f);
  EXPECT_EQ(Gauge::Calls, (std::vector<std::string>{"Kid.Done", "Panel.Note:hi"}));
}

TEST_F(Animation, LoopingClipFiresItsEventsOnEveryPass) {
  Harness& h = StartWith(OneClip(Slide(0.25f, true, R"([{"time": 0.1, "method": "Done"}])")));
  // One second holds four passes of 0.25 s, with the event due at 0.1, 0.35, 0.6 and 0.85 s.
  h.Frames(60);  // four passes
  EXPECT_EQ(Gauge::Calls.size(), 4u);
}

TEST_F(Animation, EventThatStopsItsAnimatorCutsTheRestOfTheFrame) {
  // Both events are due at the same moment. The first disables the animator, so the second must
  // not run, neither in that frame nor in the rest of the second.
  Harness& h = StartWith(OneClip(Slide(0.5f, false, R"([
      {"time": "end", "method": "StopAnimator"}, {"time": "end", "method": "Done"}])")));
  h.Seconds(1.0f);
  EXPECT_EQ(Gauge::Calls, (std::vector<std::string>{"A.Stop"}));
  EXPECT_FALSE(Anim().Enabled());
}

TEST_F(Animation, EventCanPlayAStateOnAnotherAnimator) {
  // The way a panel's appearance hands over to the next panel's animation.
  Write("anims/Next.json", R"({"layers": [{"default": "Wait", "states": {"Wait": {}, "Go": {"clip": "Go"}}}],
      "clips": {"Go": {"length": 1, "curves": [{"property": "localPosition.y", "keys": [[0, 0], [1, 5]]}]}}})");
  // The component is B's Animator itself, so "Go" is handed to Play as the state name.
  Write("anims/Test.json",
        OneClip(Slide(0.2f, false,
                      R"([{"time": "end", "object": "B", "component": "Animator", "method": "Play", "arg": "Go"}])")));
  Harness& h = Start(R"({"objects": [
      {"name": "A", "components": [{"type": "Animator", "controller": "Test"}]},
      {"name": "B", "components": [{"type": "Animator", "controller": "Next"}]}]})");
  h.Seconds(0.3f);
  EXPECT_EQ(h.Get<Animator>("B")->CurrentStateName(), "Go");
  // The handover comes at 0.2 s, so by now "Go" has run for about 0.6 s and y is near 3, well
  // above the 1 checked.
  h.Seconds(0.5f);
  EXPECT_GT(Obj("B").LocalPosition().y, 1.0f);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Animation, AnimatorsLeaveWithTheirObjectsAndScenes) {
  // The module walks raw pointers: any that outlived its animator would be stepped after free.
  Write("anims/Test.json",
        OneClip(Slide(0.2f, true, R"([{"time": 0.1, "method": "RemoveSelf", "object": "Doomed"}])")));
  // All three objects run the clip that removes "Doomed", so it can be removed by its own animator
  // or another's while the module is stepping them.
  Harness& h = Start(R"({"objects": [
      {"name": "A", "components": [{"type": "Animator", "controller": "Test"}]},
      {"name": "Doomed", "components": [{"type": "Animator", "controller": "Test"}, {"type": "Gauge"}]},
      {"name": "C", "components": [{"type": "Animator", "controller": "Test"}]}]})");
  AnimModule& m = *h.engine().Module<AnimModule>();
  EXPECT_EQ(m.Count(), 3u);
  h.Seconds(0.3f);  // both remaining animators' events removed "Doomed" (and its animator with it)
  EXPECT_EQ(h.Find("Doomed"), nullptr);
  EXPECT_EQ(m.Count(), 2u);
  // The scene is loaded again while two animators are alive. A count of 3 afterwards, not 5, shows
  // that the old ones left with their scene.
  Scenes::Load("Main");
  h.Frames(2);
  EXPECT_EQ(m.Count(), 3u);
  h.Seconds(0.3f);
  EXPECT_EQ(m.Count(), 2u);
}

TEST_F(Animation, TimeScaleZeroFreezesTimePoseAndEvents) {
  Harness& h = StartWith(OneClip(Slide(1.0f, false, R"([{"time": "end", "method": "Done"}])")));
  h.Frames(30);
  const float x = Obj("A").LocalPosition().x;
  const float t = Anim().NormalizedTime();
  EXPECT_NEAR(x, 5.0f, 0.01f);
  Time::SetTimeScale(0);
  // Two seconds at scale 0 are longer than the half second the clip has left, so a clip that still
  // ran would reach its end and fire.
  h.Frames(120);
  // Compared exactly, because a frozen pose must not drift at all.
  EXPECT_EQ(Obj("A").LocalPosition().x, x);
  EXPECT_EQ(Anim().NormalizedTime(), t);
  EXPECT_TRUE(Gauge::Calls.empty());
  Time::SetTimeScale(1);
  // With the first 30 frames this makes 61, just past the clip's end at 1 s.
  h.Frames(31);
  EXPECT_EQ(Gauge::Calls.size(), 1u);
}

// Idle <-> Jump on the trigger "Jump"; Jump notes each entry and returns at its end.
const char* kJumpController = R"({
  "parameters": {"Jump": "trigger"},
  "layers": [{"default": "Idle",
    "states": {"Idle": {"clip": "Idle"}, "Jump": {"clip": "Jump"}},
    "transitions": [{"from": "Idle", "to": "Jump", "conditions": [{"if": "Jump"}]},
                    {"from": "Jump", "to": "Idle", "exitTime": 1}]}],
  "clips": {
    "Idle": {"length": 1, "loop": true, "curves": [{"property": "localPosition.y", "keys": [[0, 0]]}]},
    "Jump": {"length": 0.2, "curves": [{"property": "localPosition.y", "keys": [[0, 0], [0.1, 2], [0.2, 0]]}],
             "events": [{"time": 0, "method": "Note", "arg": "jump"}]}}})";

TEST_F(Animation, TriggerFiresItsTransitionOnce) {
  Harness& h = StartWith(kJumpController);
  h.Frame();
  Anim().SetTrigger("Jump");
  Anim().SetTrigger("Jump");  // raising a raised trigger does not queue a second jump
  // A single frame both enters Jump and uses up the trigger.
  h.Frame();
  EXPECT_TRUE(Anim().IsInState("Jump"));
  EXPECT_FALSE(Anim().GetTrigger("Jump"));
  // Long enough for the 0.2 s jump to end and lead back to Idle. A queued second jump would have
  // left a second note.
  h.Seconds(1.0f);
  EXPECT_TRUE(Anim().IsInState("Idle"));
  EXPECT_EQ(Gauge::Calls, (std::vector<std::string>{"A.Note:jump"}));
}

TEST_F(Animation, ResetTriggerWithdrawsItBeforeItFires) {
  Harness& h = StartWith(kJumpController);
  Anim().SetTrigger("Jump");
  // No frame is played between raising and withdrawing, so no transition sees the trigger. The
  // empty call list below matters because half a second would hide a jump that came and went.
  Anim().ResetTrigger("Jump");
  h.Seconds(0.5f);
  EXPECT_TRUE(Anim().IsInState("Idle"));
  EXPECT_TRUE(Gauge::Calls.empty());
}

TEST_F(Animation, PlayStartsAtTheNormalisedTime) {
  struct Case {
    bool loop;
    // A fraction of the clip, not seconds: 0.25 of the 2 s clip starts at 0.5 s.
    float normalizedTime;
    int frames;
    float expectX;  // x after the frames
  };
  // x moves 5 per second. From 0.25, one frame gives 10 * (0.5 + 1/60) / 2, about 2.58. From 0.9
  // without a loop, 1.8 s + 0.5 s passes the end, so x stays at 10.
  const Case cases[] = {
      {false, 0.0f, 1, 10 * (kDt / 2)},
      {false, 0.25f, 1, 10 * (0.5f + kDt) / 2},
      {false, 0.9f, 30, 10},   // held at the end
      {true, 0.9f, 30, 1.5f},  // 1.8 s + 0.5 s wraps to 0.3 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loop " << c.loop << " from " << c.normalizedTime);
    Harness& h = StartWith(OneClip(Slide(2.0f, c.loop)));
    // Moves the clip off its start first, so the case with time 0 also shows that Play rewinds the
    // state that is already playing.
    h.Frames(7);
    Anim().Play("S", 0, c.normalizedTime);
    h.Frames(c.frames);
    EXPECT_NEAR(Obj("A").LocalPosition().x, c.expectX, 1e-3f);
  }
}

TEST_F(Animation, ActivationKeysSwitchAChildOnAndOff) {
  Harness& h = StartWith(OneClip(R"({"length": 1.2, "curves": [
      {"path": "Kid", "property": "active", "keys": [[0, false], [0.5, true], [1.0, false]]}]})"));
  // The clip hides Kid although the scene shows it, since the key at 0 applies from the first
  // frame.
  h.Frame();
  EXPECT_FALSE(Obj("A/Kid").ActiveSelf());
  // This brings the clip to about 0.517 s, just past the second key. The animator sits on A, so it
  // can switch Kid back on while Kid is inactive.
  h.Seconds(0.5f);
  EXPECT_TRUE(Obj("A/Kid").ActiveSelf());
  h.Seconds(0.5f);
  EXPECT_FALSE(Obj("A/Kid").ActiveSelf());
}

TEST_F(Animation, AnimatesFieldsOfAnotherComponentByName) {
  Harness& h = StartWith(OneClip(R"({"length": 1, "curves": [
      {"path": "Kid", "property": "Gauge.level", "keys": [[0, 0], [1, 1]]},
      {"path": "Kid", "property": "Gauge.tint.a", "keys": [[0, 1], [1, 0]]},
      {"path": "Kid", "property": "Gauge.size", "keys": [[0, 10], [1, 20]]},
      {"path": "Kid", "property": "Gauge.offset", "interp": "smooth", "keys": [[0, [0, 0]], [1, [4, 8]]]}]})"));
  Gauge& g = *h.Get<Gauge>("A/Kid");
  // Gives the elements that are not keyed values other than the default white, so an overwrite of
  // the whole colour would show.
  g.tint = Color(0.2f, 0.4f, 0.6f, 1);
  h.Frames(30);  // 0.5 s
  EXPECT_NEAR(g.level, 0.5f, 1e-4f);
  EXPECT_NEAR(g.tint.a, 0.5f, 1e-4f);
  EXPECT_EQ(g.tint.r, 0.2f);  // one element keyed: the others are left alone
  // Halfway from 10 to 20; an int field takes the animated value too.
  EXPECT_EQ(g.size, 15);
  EXPECT_NEAR(g.offset.x, 2, 1e-4f);  // smoothstep is symmetric about the middle
  EXPECT_NEAR(g.offset.y, 4, 1e-4f);
  EXPECT_NE(h.Get<Gauge>("A")->level, g.level);  // the parent's Gauge is not the one named
}

TEST_F(Animation, AnimatesTheUiFieldsThatPanelsUse) {
  Write("anims/Test.json", OneClip(R"({"length": 1, "curves": [
      {"property": "CanvasGroup.alpha", "keys": [[0, 1], [1, 0]]},
      {"property": "Image.color.g", "keys": [[0, 1], [1, 0]]},
      {"property": "Text.fontSize", "keys": [[0, 40], [1, 60]]}]})"));
  Harness& h = Start(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "A", "components": [{"type": "Animator", "controller": "Test"}, {"type": "CanvasGroup"},
                                   {"type": "Image"}, {"type": "Text", "text": "WAVE 1"}]}]}]})");
  // Half of the clip: alpha and green fall from 1 to 0.5, and the font size is midway between 40
  // and 60. Red has no curve and must stay at 1.
  h.Frames(30);
  GameObject& a = *h.Find("Canvas/A");
  EXPECT_NEAR(a.GetComponent<CanvasGroup>()->alpha, 0.5f, 1e-4f);
  EXPECT_NEAR(a.GetComponent<Image>()->color.g, 0.5f, 1e-4f);
  EXPECT_EQ(a.GetComponent<Image>()->color.r, 1.0f);
  EXPECT_EQ(a.GetComponent<Text>()->fontSize, 50);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Animation, CrossFadeBlendsTheTwoPoses) {
  Harness& h = StartWith(R"({"parameters": {"Go": "bool"},
    "layers": [{"default": "A", "states": {"A": {"clip": "A"}, "B": {"clip": "B"}},
      "transitions": [{"from": "A", "to": "B", "conditions": [{"if": "Go"}], "duration": 0.2}]}],
    "clips": {"A": {"length": 1, "loop": true, "curves": [{"property": "localPosition.x", "keys": [[0, 0]]}]},
              "B": {"length": 1, "loop": true, "curves": [{"property": "localPosition.x", "keys": [[0, 10]]}]}}})");
  h.Frame();
  Anim().SetBool("Go", true);
  // The first of these frames takes the transition and the other six advance the blend: 0.1 s of
  // 0.2 s is half, so x is 5.
  h.Frames(7);
  EXPECT_TRUE(Anim().IsInTransition());
  // During a blend the state being entered already counts as the current one.
  EXPECT_TRUE(Anim().IsInState("B"));
  EXPECT_NEAR(Obj("A").LocalPosition().x, 10 * (6 * kDt) / 0.2f, 1e-3f);
  h.Seconds(0.2f);
  EXPECT_FALSE(Anim().IsInTransition());
  EXPECT_FLOAT_EQ(Obj("A").LocalPosition().x, 10);
}

TEST_F(Animation, ExitTimeOnALoopWaitsForTheNextPassOnceConditionsHold) {
  Harness& h = StartWith(R"({"parameters": {"Go": "bool"},
    "layers": [{"default": "A", "states": {"A": {"clip": "A"}, "B": {}},
      "transitions": [{"from": "A", "to": "B", "exitTime": 0.5, "conditions": [{"if": "Go"}]}]}],
    "clips": {"A": {"length": 1, "loop": true, "curves": [{"property": "localPosition.x", "keys": [[0, 0], [1, 1]]}]}}})");
  // The exit point at 0.5 s goes by while Go is still false, so nothing happens. It comes round
  // again at 1.5 s, which is why the state is still A at 1.3 s and B at 1.6 s.
  h.Seconds(0.7f);
  Anim().SetBool("Go", true);  // after this pass's exit point
  h.Seconds(0.6f);             // t = 1.3
  EXPECT_TRUE(Anim().IsInState("A"));
  h.Seconds(0.3f);  // t = 1.6: past the next pass's exit point
  EXPECT_TRUE(Anim().IsInState("B"));
}

TEST_F(Animation, UpperLayerOverridesByItsWeight) {
  Harness& h = StartWith(R"({"layers": [
      {"default": "S", "states": {"S": {"clip": "Zero"}}},
      {"name": "Top", "weight": 0.5, "default": "T", "states": {"T": {"clip": "Ten"}}}],
    "clips": {"Zero": {"length": 1, "loop": true, "curves": [{"property": "localPosition.x", "keys": [[0, 0]]}]},
              "Ten": {"length": 1, "loop": true, "curves": [{"property": "localPosition.x", "keys": [[0, 10]]}]}}})");
  h.Frame();
  // The base layer gives 0 and the upper one 10; a weight of 0.5 lands halfway between them.
  EXPECT_FLOAT_EQ(Obj("A").LocalPosition().x, 5);
  Anim().SetLayerWeight(1, 1);
  h.Frame();
  EXPECT_FLOAT_EQ(Obj("A").LocalPosition().x, 10);
  // At weight 0 the upper layer must stop writing, so that the base pose shows again.
  Anim().SetLayerWeight(1, 0);
  h.Frame();
  EXPECT_FLOAT_EQ(Obj("A").LocalPosition().x, 0);
}

TEST_F(Animation, SpeedsMultiply) {
  struct Case {
    float animatorSpeed, stateSpeed, param;
    float expectNormalized;  // after 0.5 s of a 1 s clip
  };
  // The expected value is 0.5 times the three speeds: 2 * 2 * 0.25 is 1 and gives 0.5. A product
  // of 2 gives a full pass, which reads as 1 and not as 0 although the clip loops.
  const Case cases[] = {{1, 1, 1, 0.5f}, {2, 1, 1, 1.0f}, {1, 0.5f, 1, 0.25f}, {1, 1, 0.5f, 0.25f}, {2, 2, 0.25f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.animatorSpeed << " x " << c.stateSpeed << " x " << c.param);
    Harness& h = StartWith(R"({"parameters": {"Rate": {"type": "float", "default": 1}},
      "layers": [{"default": "S", "states": {"S": {"clip": "C", "speed": )" +
                           std::to_string(c.stateSpeed) +
                           R"(, "speedParameter": "Rate"}}}],
      "clips": {"C": {"length": 1, "loop": true, "curves": [{"property": "localPosition.x", "keys": [[0, 0], [1, 1]]}]}}})");
    // Both speeds are set before the first frame, so all 30 frames run at the combined rate.
    Anim().speed = c.animatorSpeed;
    Anim().SetFloat("Rate", c.param);
    h.Frames(30);
    EXPECT_NEAR(Anim().NormalizedTime(), c.expectNormalized, 1e-4f);
  }
}

TEST_F(Animation, DisabledAnimatorHoldsItsPose) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "keeping its state" : "restarting");
    Harness& h = StartWith(OneClip(Slide(2.0f, false)));
    Anim().keepStateOnDisable = keep;
    // One second into the 2 s clip x is 5, far enough from 0 to tell resuming (about 5.08) from
    // restarting (about 0.08) after the one frame at the end.
    h.Frames(60);
    const float x = Obj("A").LocalPosition().x;
    Anim().SetEnabled(false);
    h.Frames(60);
    EXPECT_EQ(Obj("A").LocalPosition().x, x);
    Anim().SetEnabled(true);
    h.Frame();
    // Re-enabled, a panel replays its appearance from the start unless told to keep its state.
    EXPECT_NEAR(Obj("A").LocalPosition().x, keep ? x + 10 * kDt / 2 : 10 * kDt / 2, 1e-3f);
  }
}

TEST_F(Animation, PanelThatHidesItselfReplaysWhenShownAfresh) {
  // A wave panel: shown with its animator off, then the animator is switched on and the panel
  // fades and hides itself; the next wave shows it again the same way.
  Write("anims/Test.json", OneClip(R"({"length": 0.5, "curves": [
      {"property": "Gauge.level", "keys": [[0, 1], [0.5, 0]]},
      {"property": "active", "keys": [[0, true], [0.5, false]]}],
      "events": [{"time": "end", "method": "Done"}]})"));
  Harness& h = Start(R"({"objects": [{"name": "A", "active": false,
      "components": [{"type": "Animator", "controller": "Test", "enabled": false}, {"type": "Gauge"}]}]})");
  GameObject& panel = *h.Find("A");
  Gauge& g = *panel.GetComponent<Gauge>();
  for (int wave = 1; wave <= 2; ++wave) {
    SCOPED_TRACE(wave);
    // Puts each wave in the same starting state. The animator goes off before the panel is shown,
    // so that showing the panel does not start the fade by itself.
    panel.SetActive(false);
    // The previous wave's fade left this at 0.
    g.level = 1;
    Anim().SetEnabled(false);
    panel.SetActive(true);
    // Twice the clip's length, so a fade that ran anyway would be over by now.
    h.Seconds(1.0f);
    EXPECT_EQ(g.level, 1);  // held while its animator is off
    Anim().SetEnabled(true);
    // Halfway through the 0.5 s fade. One frame changes the level by about 0.033, so the tolerance
    // allows for one frame more or less.
    h.Seconds(0.25f);
    EXPECT_NEAR(g.level, 0.5f, 0.05f);
    // Passes the end, where the last keys set the level to 0 and hide the panel that carries the
    // animator.
    h.Seconds(0.5f);
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_EQ(g.level, 0);
  }
  // Hiding itself at the end does not swallow the end's call.
  EXPECT_EQ(Gauge::Calls, (std::vector<std::string>{"A.Done", "A.Done"}));
}

TEST_F(Animation, PlayWhileDisabledIsWhereItResumes) {
  Harness& h = StartWith(OneClip(Slide(2.0f, false)));
  h.Frames(10);
  Anim().SetEnabled(false);
  // Half of 2 s is 1 s, so the next frame gives about 5.08. Resuming where it stopped would give
  // less than 1, and restarting about 0.08, so the result can only come from this call.
  Anim().Play("S", 0, 0.5f);
  Anim().SetEnabled(true);
  h.Frame();
  EXPECT_NEAR(Obj("A").LocalPosition().x, 10 * (1.0f + kDt) / 2, 1e-3f);
}

TEST_F(Animation, MistakesInUseAreReportedOnceAndChangeNothing) {
  Harness& h = StartWith(kJumpController);
  // Three identical mistakes make one error. SetFloat on a trigger and the unknown state below add
  // one each, while SetBool on a trigger adds none, hence three in all.
  for (int i = 0; i < 3; ++i) Anim().SetBool("Nope", true);
  EXPECT_EQ(Errors().size(), 1u);
  Anim().SetBool("Jump", true);  // a trigger may be raised as a bool
  Anim().SetFloat("Jump", 1);    // but is not a number
  Anim().Play("NoSuchState");
  EXPECT_EQ(Errors().size(), 3u);
  EXPECT_NE(Errors()[2].find("NoSuchState"), std::string::npos);
  h.Frame();
  EXPECT_TRUE(Anim().IsInState("Jump"));  // from the bool-raised trigger
}

TEST_F(Animation, MissingTargetsAreReportedOnceAndTheRestStillPlays) {
  // Only the first path is wrong. The empty path means the animator's own object, and the key of 1
  // on its speed leaves the pace unchanged, so Kid still reaches 0.5 after half a second.
  Harness& h = StartWith(OneClip(R"({"length": 1, "curves": [
      {"path": "Nobody", "property": "localPosition.x", "keys": [[0, 0], [1, 1]]},
      {"path": "Kid", "property": "localPosition.x", "keys": [[0, 0], [1, 1]]},
      {"path": "", "property": "Animator.speed", "keys": [[0, 1]]}]})"));
  h.Frames(30);
  // The missing target is met over 30 frames but reported once. The check must stop the test on
  // failure because the next line reads entry 0.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("Nobody"), std::string::npos);
  EXPECT_NEAR(Obj("A/Kid").LocalPosition().x, 0.5f, 1e-4f);
}

TEST_F(Animation, UnknownControllerIsAContentErrorNotACrash) {
  // No file is written for this controller, so the animator is left without states and its state
  // name is empty.
  Harness& h = Start(R"({"objects": [{"name": "A", "components": [{"type": "Animator", "controller": "Missing"}]}]})");
  h.Frames(3);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("Missing.json"), std::string::npos);
  EXPECT_EQ(Anim().CurrentStateName(), "");
}

TEST_F(Animation, InlineControllerAndBorrowedClips) {
  // This file has clips but no layers. Another controller borrows from it by file and clip name,
  // here "Lib/Up".
  Write("anims/Lib.json",
        R"({"clips": {"Up": {"length": 1, "curves": [{"property": "localPosition.y", "keys": [[0, 0], [1, 4]]}]}}})");
  // The controller's JSON stands in the field where a file name would go, which is why its quotes
  // are escaped.
  Harness& h = Start(R"({"objects": [{"name": "A", "components": [{"type": "Animator",
      "controller": "{\"layers\": [{\"default\": \"S\", \"states\": {\"S\": {\"clip\": \"Lib/Up\"}}}]}"}]}]})");
  h.Frames(30);
  EXPECT_NEAR(Obj("A").LocalPosition().y, 2, 1e-3f);
  EXPECT_TRUE(Errors().empty());
}

// Uses no fixture, because the parser takes its text directly and needs no content folder or
// engine.
TEST(AnimationContent, BadControllersNameTheFileAndJsonPath) {
  struct Case {
    const char* json;
    const char* path;  // expected in the message
  };
  // Each path points at the value to blame. Two states without a default are refused, as are a
  // transition with neither condition nor exit time, "if" on a float, key times that run backwards
  // and an event past the clip's length. Where a property and its key times are both wrong, the
  // property is reported. Text that is not an object, or not valid JSON, is reported at "/".
  const Case cases[] = {
      {R"({"layers": [{"default": "S", "states": {"S": {"clip": "Nope"}}}]})", "/layers/0/states/S/clip"},
      {R"({"layers": [{"states": {"A": {}, "B": {}}}]})", "/layers/0/default"},
      {R"({"layers": [{"default": "A", "states": {"A": {}}, "transitions": [{"from": "A", "to": "B", "exitTime": 1}]}]})",
       "/layers/0/transitions/0/to"},
      {R"({"layers": [{"default": "A", "states": {"A": {}}, "transitions": [{"from": "A", "to": "A"}]}]})",
       "/layers/0/transitions/0"},
      {R"({"parameters": {"F": "float"}, "layers": [{"default": "A", "states": {"A": {}},
          "transitions": [{"from": "A", "to": "A", "conditions": [{"if": "F"}]}]}]})",
       "/layers/0/transitions/0/conditions/0/if"},
      {R"({"parameters": {"X": "colour"}})", "/parameters/X"},
      {R"({"clips": {"C": {"curves": [{"property": "localPosition", "keys": [[0, 1]]}]}}})",
       "/clips/C/curves/0/keys/0/1"},
      {R"({"clips": {"C": {"curves": [{"property": "NoSuchClass.x", "keys": [[0, 1]]}]}}})",
       "/clips/C/curves/0/property"},
      {R"({"clips": {"C": {"curves": [{"property": "Gauge.label", "keys": [[0, 1]]}]}}})",
       "/clips/C/curves/0/property"},
      {R"({"clips": {"C": {"curves": [{"property": "x", "keys": [[1, 0], [0, 1]]}]}}})", "/clips/C/curves/0/property"},
      {R"({"clips": {"C": {"curves": [{"property": "localScale.y", "keys": [[1, 0], [0, 1]]}]}}})",
       "/clips/C/curves/0/keys/1/0"},
      {R"({"clips": {"C": {"length": 1, "events": [{"time": 2, "method": "Done"}]}}})", "/clips/C/events/0/time"},
      {R"({"clips": {"C": {"length": 1, "events": [{"time": 1, "method": "Nope", "component": "Gauge"}]}}})",
       "/clips/C/events/0/method"},
      {R"([1, 2])", "/"},
      {R"({"layers": )", "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      Anim::ParseController(c.json, "bad.json");
      // Reached only when nothing was thrown; without it, accepted content would pass the test.
      ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.file, "bad.json");
      // Searching for the two joined together also checks that the path comes right after the file
      // name.
      EXPECT_NE(std::string(e.what()).find(std::string("bad.json: ") + c.path), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace rc::test
