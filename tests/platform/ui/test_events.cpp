// Pointer events on buttons: clicks, selection, what blocks the pointer, and how the frame's
// draw list shows it all.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/input_script.h"
#include "platform/scene.h"
#include "platform/ui/ui_module.h"
#include "ui_fixture.h"

namespace rc::test {
namespace {

// On the 540 x 960 test screen (half the reference size):
//   Play  centre (270, 480), 200 x 100 pixels, with a label that takes touches
//   Shop  centre (270, 280), bound with an argument
//   Panel centre (270, 780), a picture that is no button
//   nothing at (40, 40)
const char* kScene = R"([
  {"name": "Probe", "components": [{"type": "UiProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, 600], "sizeDelta": [400, 200]}, {"type": "Image"}]},
    {"name": "Play", "components": [
      {"type": "RectTransform", "sizeDelta": [400, 200]}, {"type": "Image"},
      {"type": "Button", "pressedColor": [0.5, 0.5, 0.5, 1], "disabledColor": [0.2, 0.2, 0.2, 0.5],
       "onClick": [{"object": "Probe", "component": "UiProbe", "method": "Click"}]}],
     "children": [{"name": "Label", "components": [
       {"type": "Text", "text": "PLAY", "raycastTarget": true}]}]},
    {"name": "Shop", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, -400], "sizeDelta": [400, 200]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"object": "Probe", "method": "ClickWith", "arg": "shop"}]}]}
  ]}])";

// Screen positions in pixels, with y growing upwards. They follow from the scene: Shop lies 400
// reference units below the centre, which is 200 pixels, so 480 - 200 = 280. They must be changed
// together with the scene.
const Vec2 kPlay{270, 480}, kShop{270, 280}, kPanel{270, 780}, kNothing{40, 40};

using Calls = std::vector<std::string>;

// Adds short forms for input and for finding drawn elements to the shared fixture. Tests call
// Start with a scene, feed the pointer, and then read the recorded calls, the selection or the
// frame's draw list.
class ButtonEvents : public UiFixture {
 protected:
  Harness& h() { return *harness_; }
  void Tap(Vec2 at) { h().Tap(at); }
  // Finds the first quad whose corners both lie within half a pixel of the element's rectangle, or
  // gives null. A picture cut by its fill or fitted to its aspect ratio does not match. The
  // pointer leads into the frame's draw list, so ask again after each frame.
  const ui::Quad* QuadOf(const std::string& name) {
    UiRect r = RectOf(name);
    for (const auto& q : ui::FrameDrawList().quads)
      if (glm::length(q.min - r.min) < 0.5f && glm::length(q.max - r.max) < 0.5f) return &q;
    return nullptr;
  }
};

// The recorded calls add up within a test, so the second expectation still begins with the first
// click.
TEST_F(ButtonEvents, PressAndReleaseOverAButtonCallsItsBindings) {
  Start(kScene);
  Tap(kPlay);
  EXPECT_EQ(UiProbe::Calls, (Calls{"Probe.Click"}));
  // Found by its method alone, with the argument from the scene.
  ASSERT_TRUE(h().ClickButton("Shop"));
  EXPECT_EQ(UiProbe::Calls, (Calls{"Probe.Click", "Probe.ClickWith(shop)"}));
}

// A frame follows each pointer step, so that press, move and release are seen as separate events
// and not as one final state.
TEST_F(ButtonEvents, AClickNeedsPressAndReleaseOnTheSameButton) {
  Start(kScene);
  h().Press(kPlay);
  h().Frame();
  h().Move(kNothing);
  h().Frame();
  h().Release();
  h().Frame();
  EXPECT_TRUE(UiProbe::Calls.empty()) << "released off the button";

  h().Press(kNothing);
  h().Frame();
  h().Move(kPlay);
  h().Frame();
  h().Release();
  h().Frame();
  EXPECT_TRUE(UiProbe::Calls.empty()) << "pressed off the button";

  // Here both ends of the drag are on a button, so a check that merely asked for some button at
  // each end would wrongly click.
  h().Press(kPlay);
  h().Frame();
  h().Move(kShop);
  h().Frame();
  h().Release();
  h().Frame();
  EXPECT_TRUE(UiProbe::Calls.empty()) << "dragged from one button to another";
}

// Runs small scripts of pointer steps, each on a newly started scene so that no selection carries
// over from the case before. Several cases select a button first, because an empty selection at
// the end proves nothing unless there was one to lose.
TEST_F(ButtonEvents, SelectionFollowsTheLastPress) {
  struct Case {
    const char* what;
    std::vector<std::string> steps;  // "tap X", "press X", "release", "hide X", "lock X"
    const char* selected;            // object name or "" for none
  };
  const Case cases[] = {
      {"a tapped button stays selected", {"tap Play"}, "Play"},
      {"a press on nothing deselects", {"tap Play", "tap Nothing"}, ""},
      {"a press on a picture that is no button deselects", {"tap Play", "tap Panel"}, ""},
      {"another button takes the selection", {"tap Play", "tap Shop"}, "Shop"},
      {"a press selects before the release", {"press Play"}, "Play"},
      {"releasing elsewhere keeps the selection", {"press Play", "move Nothing", "release"}, "Play"},
      {"a hidden button is no longer selected", {"tap Play", "hide Play"}, ""},
      {"a press on a locked button selects nothing", {"tap Shop", "lock Play", "tap Play"}, ""},
  };
  // Any name other than the three elements gives the empty spot, which is how "Nothing" works in
  // the steps.
  auto at = [](const std::string& n) {
    return n == "Play" ? kPlay : n == "Shop" ? kShop : n == "Panel" ? kPanel : kNothing;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start(kScene);
    for (const auto& step : c.steps) {
      // "press Play" splits into "press" and "Play". "release" has no space, so the verb is the
      // whole step and the argument stays empty.
      std::string verb = step.substr(0, step.find(' '));
      std::string arg = step.find(' ') == std::string::npos ? "" : step.substr(step.find(' ') + 1);
      if (verb == "tap") Tap(at(arg));
      else if (verb == "press") h().Press(at(arg)), h().Frame();
      else if (verb == "move") h().Move(at(arg)), h().Frame();
      else if (verb == "release") h().Release(), h().Frame();
      else if (verb == "hide") h().Find("Canvas/" + arg)->SetActive(false), h().Frame();
      else if (verb == "lock") h().Get<Button>("Canvas/" + arg)->SetInteractable(false);
    }
    // The selected object may be null, so its name is read only after a check, and null is
    // compared as an empty name.
    GameObject* sel = UI::CurrentSelected();
    EXPECT_EQ(sel ? sel->Name() : std::string(), c.selected);
    EXPECT_EQ(UI::IsSelected(), std::string(c.selected) != "");
  }
}

// Covers both ways to lock a button: its own flag for Play, and a group on the canvas above it for
// Shop, whose own flag is left alone.
TEST_F(ButtonEvents, LockedButtonsDoNotClick) {
  Start(kScene);
  h().Get<Button>("Canvas/Play")->SetInteractable(false);
  Tap(kPlay);
  h().Find("Canvas")->AddComponent<CanvasGroup>()->interactable = false;
  Tap(kShop);
  EXPECT_TRUE(UiProbe::Calls.empty());
  // Locked buttons still stop the touch from reaching the game.
  h().Move(kShop);
  h().Frame();
  EXPECT_TRUE(UI::IsPointerOverUI());
}

TEST_F(ButtonEvents, PointerOverUiSeesOnlyElementsThatTakeTouches) {
  Start(kScene);
  struct Case {
    Vec2 at;
    bool over;
  };
  // The panel counts as UI although it is no button: its picture takes touches, and that is what
  // decides.
  for (const Case& c : {Case{kPlay, true}, Case{kPanel, true}, Case{kNothing, false}}) {
    h().Move(c.at);
    h().Frame();
    EXPECT_EQ(UI::IsPointerOverUI(), c.over) << c.at.x << "," << c.at.y;
  }
  // A group that lets touches through hides its branch from the pointer: the tap reaches
  // the game, and the button under it does not click.
  auto* g = h().Find("Canvas")->AddComponent<CanvasGroup>();
  // The group sits on the canvas, so this one flag covers the panel and both buttons.
  g->blocksRaycasts = false;
  h().Move(kPanel);
  h().Frame();
  EXPECT_FALSE(UI::IsPointerOverUI());
  Tap(kPlay);
  EXPECT_TRUE(UiProbe::Calls.empty());
  EXPECT_FALSE(UI::IsSelected());
  // A label that does not take touches is not "UI under the pointer".
  g->blocksRaycasts = true;
  h().Get<Image>("Canvas/Panel")->raycastTarget = false;
  h().Find("Canvas/Panel")->AddComponent<Text>()->SetText("caption");
  h().Move(kPanel);
  h().Frame();
  EXPECT_FALSE(UI::IsPointerOverUI());
}

// Cover comes later among the siblings and so lies in front. It has no button, yet it takes the
// touch and nothing passes through to Play. Once it is hidden, the same tap reaches the button.
TEST_F(ButtonEvents, AnElementInFrontShieldsTheButtonBehindIt) {
  Start(R"([{"name": "Probe", "components": [{"type": "UiProbe"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Play", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"object": "Probe", "method": "Click"}]}]},
      {"name": "Cover", "components": [{"type": "RectTransform", "sizeDelta": [1000, 1000]}, {"type": "Image"}]}]}])");
  Tap(kPlay);
  EXPECT_TRUE(UiProbe::Calls.empty());
  h().Find("Canvas/Cover")->SetActive(false);
  Tap(kPlay);
  EXPECT_EQ(UiProbe::Calls, (Calls{"Probe.Click"}));
}

// The overlay comes first in the file but has the higher sorting order, 10 against 0, so its
// picture takes the tap.
TEST_F(ButtonEvents, AHigherCanvasShieldsALowerOneWhateverTheFileOrder) {
  Start(R"([{"name": "Probe", "components": [{"type": "UiProbe"}]},
    {"name": "Overlay", "components": [{"type": "Canvas", "sortingOrder": 10}], "children": [
      {"name": "Dim", "components": [{"type": "Image", "color": [0, 0, 0, 0.5]}]}]},
    {"name": "Hud", "components": [{"type": "Canvas", "sortingOrder": 0}], "children": [
      {"name": "Play", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"object": "Probe", "method": "Click"}]}]}]}])");
  Tap(kPlay);
  EXPECT_TRUE(UiProbe::Calls.empty());
  // At -1 the overlay falls below the other canvas at 0. The scene is not started again, so the
  // order must be read while it runs.
  h().Get<Canvas>("Overlay")->sortingOrder = -1;
  Tap(kPlay);
  EXPECT_EQ(UiProbe::Calls, (Calls{"Probe.Click"}));
}

// Counts the walks over the UI tree. Two questions after a frame must leave the count as it was,
// and the next frame must add exactly one.
TEST_F(ButtonEvents, DrawingAndEveryHitTestOfAFrameShareOneWalk) {
  Start(kScene);
  // Sets the pointer position directly in the input feed, with no press, since only hovering is
  // tested.
  h().engine().Feed().pointer = kPlay;
  h().Frame();
  auto* ui = h().engine().Module<UiModule>();
  const uint64_t walks = ui->Walks();
  EXPECT_TRUE(UI::IsPointerOverUI());
  EXPECT_TRUE(UI::IsPointerOverUI());
  EXPECT_EQ(ui->Walks(), walks) << "the walk drawn with answers the questions";
  h().Frame();
  EXPECT_EQ(ui->Walks(), walks + 1);
}

// No frame runs between the change and the second question, so an answer kept from the last walk
// would be out of date. Each change must make the next question look at the tree again.
TEST_F(ButtonEvents, AChangeToTheUiIsSeenByTheNextHitTestOfTheSameFrame) {
  struct Case {
    const char* what;
    std::function<void(Harness&)> change;
  };
  const Case cases[] = {
      {"the button is hidden", [](Harness& h) { h.Find("Canvas/Play")->SetActive(false); }},
      // Its label, which takes touches too, moves with it.
      {"the button moves away",
       [](Harness& h) {
         // Even halved to screen pixels, a shift of 300 is 150, well beyond the button's half
         // height of 50. No other element lies under the pointer there.
         h.Find("Canvas/Play")->SetLocalPosition({0, -300, 0});
       }},
      {"its pictures stop taking touches",
       [](Harness& h) {
         // Both must go: the label takes touches as well and would keep the pointer over the UI by
         // itself.
         h.Get<Image>("Canvas/Play")->SetEnabled(false);
         h.Get<Text>("Canvas/Play/Label")->SetEnabled(false);
       }},
      {"the button is removed", [](Harness& h) { Destroy(h.Find("Canvas/Play")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(kScene);
    h().engine().Feed().pointer = kPlay;
    h().Frame();
    // Makes sure the pointer was over the button at first, so that the false below is due to the
    // change.
    ASSERT_TRUE(UI::IsPointerOverUI());
    c.change(h());
    EXPECT_FALSE(UI::IsPointerOverUI());
  }
}

// The last argument of Start switches drawing off. The draw list stays empty and the button still
// clicks, so hit tests must not depend on what was drawn.
TEST_F(ButtonEvents, WithoutDrawingButtonsStillTakeTouches) {
  Start(kScene, 540, 960, false);
  h().Frame();
  EXPECT_TRUE(ui::FrameDrawList().quads.empty());
  EXPECT_EQ(h().Get<Text>("Canvas/Play/Label")->RenderedPixelSize(), 0) << "no label was drawn";
  Tap(kPlay);
  EXPECT_EQ(UiProbe::Calls, (Calls{"Probe.Click"}));
}

TEST_F(ButtonEvents, TheInputScriptPressesNamedButtons) {
  Start(kScene);
  InputScript script;
  std::string err;
  ASSERT_TRUE(script.Parse("2 button Canvas/Shop\n", "test", &err)) << err;
  h().SetScript(script);
  // Five frames leave the scripted press time to run to its end before the calls are compared.
  h().Frames(5);
  EXPECT_EQ(UiProbe::Calls, (Calls{"Probe.ClickWith(shop)"}));
  // An unknown name gives false and not a crash, which is why other tests can assert on the result
  // of ClickButton.
  EXPECT_FALSE(h().ClickButton("NoSuchButton"));
}

// The button's colour for its state shows in the quad drawn for its image. That image is white, so
// the quad has exactly the state's colour: 1.0 at rest, 0.5 pressed and 0.2 locked. The quad is
// fetched again after each frame.
TEST_F(ButtonEvents, TheButtonShowsItsState) {
  Start(kScene);
  h().Frame();
  ASSERT_NE(QuadOf("Canvas/Play"), nullptr);
  EXPECT_FLOAT_EQ(QuadOf("Canvas/Play")->color.r, 1.0f);
  h().Press(kPlay);
  h().Frame();
  EXPECT_FLOAT_EQ(QuadOf("Canvas/Play")->color.r, 0.5f) << "held down";
  h().Move(kNothing);
  h().Frame();
  EXPECT_FLOAT_EQ(QuadOf("Canvas/Play")->color.r, 1.0f) << "the finger slid off";
  // Let go before locking, so that the next frame shows the locked state and not a mixture with a
  // held pointer.
  h().Release();
  h().Get<Button>("Canvas/Play")->SetInteractable(false);
  h().Frame();
  EXPECT_FLOAT_EQ(QuadOf("Canvas/Play")->color.r, 0.2f);
  // The disabled colour carries its own alpha, so locking a button can also make it see-through.
  EXPECT_FLOAT_EQ(QuadOf("Canvas/Play")->color.a, 0.5f);
}

TEST_F(ButtonEvents, SpriteSwapShowsThePressedAndDisabledPictures) {
  // The sprites must be written before Start, because the scene names them.
  Write("sprites/test.json", R"({"Up": {"kind": "rect", "color": [0, 1, 0, 1], "width": 8, "height": 8},
      "Down": {"kind": "rect", "color": [0, 0, 1, 1], "width": 8, "height": 8},
      "Off": {"kind": "rect", "color": [0.5, 0.5, 0.5, 1], "width": 8, "height": 8}})");
  Start(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Play", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]}, {"type": "Image", "sprite": "Up"},
        {"type": "Button", "transition": "SpriteSwap", "pressedSprite": "Down", "disabledSprite": "Off"}]}]}])");
  // Reads the blue byte of the first pixel, and the next line the green one. Up is pure green and
  // Down pure blue, so a single byte tells which picture is drawn.
  auto blue = [&] { return QuadOf("Canvas/Play")->bitmap->rgba[2]; };
  auto green = [&] { return QuadOf("Canvas/Play")->bitmap->rgba[1]; };
  h().Frame();
  EXPECT_EQ(green(), 255);
  h().Press(kPlay);
  h().Frame();
  EXPECT_EQ(blue(), 255) << "held down";
  h().Release();
  h().Frame();
  EXPECT_EQ(green(), 255) << "released";
  h().Get<Button>("Canvas/Play")->SetInteractable(false);
  h().Frame();
  // The grey of the disabled sprite is 0.5, and 0.5 x 255 = 127.5 is rounded up to 128.
  EXPECT_EQ(green(), 128) << "locked";
  EXPECT_EQ(h().Get<Image>("Canvas/Play")->GetSprite()->name, "Up") << "the image's own sprite is left alone";
}

// The fitted quad is smaller than the element's rectangle, so QuadOf would not find it. The scene
// draws one quad, and the test takes that.
TEST_F(ButtonEvents, PreserveAspectFitsTheSpriteInsideItsRectangle) {
  Write("sprites/test.json", R"({"Wide": {"kind": "rect", "width": 200, "height": 100}})");
  Start(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Pic", "components": [{"type": "RectTransform", "sizeDelta": [400, 400]},
        {"type": "Image", "sprite": "Wide", "preserveAspect": true}]}]}])");
  h().Frame();
  ASSERT_EQ(ui::FrameDrawList().quads.size(), 1u);
  const ui::Quad& q = ui::FrameDrawList().quads[0];
  // 200 x 200 screen pixels hold a 2:1 picture as 200 x 100, centred at (270, 480).
  EXPECT_NEAR(q.min.x, 170, 0.01f);
  EXPECT_NEAR(q.max.x, 370, 0.01f);
  EXPECT_NEAR(q.min.y, 430, 0.01f);
  EXPECT_NEAR(q.max.y, 530, 0.01f);
}

// Group alphas multiply along the path from the canvas down, and then with the element's own
// colour: 0.5 x 0.5 x 0.8 = 0.2 for the panel and 0.5 x 0.5 x 0.6 = 0.15 for the label. The
// panel's own 0.8 does not pass on to its child.
TEST_F(ButtonEvents, CanvasGroupAlphaMultipliesDownTheTree) {
  Start(R"([{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasGroup", "alpha": 0.5}], "children": [
      {"name": "Panel", "components": [{"type": "CanvasGroup", "alpha": 0.5},
        {"type": "RectTransform", "sizeDelta": [400, 200]}, {"type": "Image", "color": [1, 1, 1, 0.8]}],
       "children": [{"name": "Label", "components": [{"type": "Text", "text": "Hi", "color": [1, 1, 1, 0.6]}]}]}]}])");
  h().Frame();
  const auto& quads = ui::FrameDrawList().quads;
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_NEAR(quads[0].color.a, 0.5f * 0.5f * 0.8f, 1e-6f);
  EXPECT_NEAR(quads[1].color.a, 0.5f * 0.5f * 0.6f, 1e-6f);
  // The group at the root is now 0, so the product is 0 for both elements and neither leaves a
  // quad behind.
  h().Get<CanvasGroup>("Canvas")->SetAlpha(0);
  h().Frame();
  EXPECT_TRUE(ui::FrameDrawList().quads.empty()) << "a fully faded branch draws nothing";
}

// The canvas with order 5 is first in the file but is drawn last, on top. Within a canvas a parent
// comes before its children, and those before the parent's next sibling, so Green falls between
// Red and Blue.
TEST_F(ButtonEvents, DrawOrderIsCanvasOrderThenHierarchy) {
  // Quads are told apart by colour: red, green, blue, white.
  Start(R"([
    {"name": "Top", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
      {"name": "White", "components": [{"type": "Image", "color": [1, 1, 1, 1]}]}]},
    {"name": "Base", "components": [{"type": "Canvas", "sortingOrder": 0}], "children": [
      {"name": "Red", "components": [{"type": "Image", "color": [1, 0, 0, 1]}], "children": [
        {"name": "Green", "components": [{"type": "Image", "color": [0, 1, 0, 1]}]}]},
      {"name": "Blue", "components": [{"type": "Image", "color": [0, 0, 1, 1]}]},
      {"name": "Hidden", "active": false, "components": [{"type": "Image", "color": [1, 1, 0, 1]}]},
      {"name": "Disabled", "components": [{"type": "Image", "color": [0, 1, 1, 1]}]}]}])");
  // The object stays active and only its image is switched off, unlike Hidden, whose whole object
  // is inactive. Neither may leave a quad.
  h().Get<Image>("Base/Disabled")->SetEnabled(false);
  h().Frame();
  std::vector<Color> got;
  for (const auto& q : ui::FrameDrawList().quads) got.push_back(q.color);
  EXPECT_EQ(got, (std::vector<Color>{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}}));
}

// Straight fills shorten the quad and its texture coordinates together, so the picture is cut and
// not squeezed. A radial fill is made in the bitmap itself, so the clock is checked by the alpha
// of its pixels.
TEST_F(ButtonEvents, FillAmountCutsThePicture) {
  Start(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [400, 100]},
        {"type": "Image", "fillMethod": "Horizontal", "fillAmount": 0.25}]},
      {"name": "Drain", "components": [{"type": "RectTransform", "anchoredPosition": [0, 400], "sizeDelta": [100, 400]},
        {"type": "Image", "fillMethod": "Vertical", "fillOrigin": 1, "fillAmount": 0.5}]},
      {"name": "Clock", "components": [{"type": "RectTransform", "anchoredPosition": [0, -400], "sizeDelta": [200, 200]},
        {"type": "Image", "fillMethod": "Radial", "fillOrigin": 2, "fillAmount": 0.25}]}]}])");
  h().Frame();
  // A copy of the list, in which Bar, Drain and Clock stand at 0, 1 and 2 in the order of the
  // hierarchy.
  auto quads = ui::FrameDrawList().quads;
  ASSERT_EQ(quads.size(), 3u);
  // Bar: the left quarter of (170, 455)-(370, 505).
  EXPECT_NEAR(quads[0].min.x, 170, 0.01f);
  EXPECT_NEAR(quads[0].max.x, 220, 0.01f);
  EXPECT_NEAR(quads[0].uvMax.x, 0.25f, 1e-6f);
  // Drain, filled from the top: the upper half of the screen rectangle is the upper half of
  // the texture (v from 0).
  UiRect drain = RectOf("Canvas/Drain");
  // Drain is 200 pixels high around y = 680, so it spans 580 to 780 and the half that is left runs
  // from 680 to 780.
  EXPECT_NEAR(quads[1].min.y, drain.Center().y, 0.01f);
  EXPECT_NEAR(quads[1].max.y, drain.max.y, 0.01f);
  EXPECT_NEAR(quads[1].uvMin.y, 0.0f, 1e-6f);
  EXPECT_NEAR(quads[1].uvMax.y, 0.5f, 1e-6f);
  // Clock from the top, clockwise, a quarter: only the upper right quadrant is left.
  ASSERT_NE(quads[2].bitmap, nullptr);
  const ui::Bitmap& b = *quads[2].bitmap;
  // Reads the alpha at a share of the width and height, counted from the top left. Each pixel has
  // four bytes and alpha is the last, hence the factor 4 and the 3.
  auto alpha = [&](float u, float v) {
    return b.rgba[(static_cast<size_t>(v * b.height) * b.width + static_cast<size_t>(u * b.width)) * 4 + 3];
  };
  EXPECT_EQ(alpha(0.75f, 0.25f), 255);
  EXPECT_EQ(alpha(0.25f, 0.25f), 0);
  EXPECT_EQ(alpha(0.75f, 0.75f), 0);
  EXPECT_EQ(alpha(0.25f, 0.75f), 0);
  // The clock runs on: three quarters leave only the upper left clear.
  uint64_t before = b.version;
  // From the top and clockwise, 0.75 covers the upper right, lower right and lower left quadrants
  // in turn.
  h().Get<Image>("Canvas/Clock")->SetFillAmount(0.75f);
  h().Frame();
  // The version must change whenever the pixels do. It was saved as a number because the next
  // frame may redraw the very bitmap that b refers to.
  EXPECT_NE(ui::FrameDrawList().quads[2].bitmap->version, before);
  const ui::Bitmap& b2 = *ui::FrameDrawList().quads[2].bitmap;
  auto alpha2 = [&](float u, float v) {
    return b2.rgba[(static_cast<size_t>(v * b2.height) * b2.width + static_cast<size_t>(u * b2.width)) * 4 + 3];
  };
  EXPECT_EQ(alpha2(0.25f, 0.25f), 0);
  EXPECT_EQ(alpha2(0.75f, 0.75f), 255);
  EXPECT_EQ(alpha2(0.25f, 0.75f), 255);

  // Out-of-range shares are clamped: an empty bar draws nothing, an overfull one all of it.
  auto* bar = h().Get<Image>("Canvas/Bar");
  // NaN is tried as well because it compares false with everything, so a plain comparison against
  // 0 and 1 would let it through.
  for (float f : {-1.0f, std::nanf("")}) {
    bar->SetFillAmount(f);
    EXPECT_EQ(bar->FillAmount(), 0.0f);
  }
  h().Frame();
  // The empty bar leaves no quad at all, so two of the three pictures remain.
  EXPECT_EQ(ui::FrameDrawList().quads.size(), 2u);
  bar->SetFillAmount(1.5f);
  h().Frame();
  // 1.5 is taken as 1, so the right edge is back at the full 370 and does not go past it.
  EXPECT_NEAR(ui::FrameDrawList().quads[0].max.x, 370, 0.01f);
}

// The shine is a second quad over the icon, with its own bitmap that keeps to the shape of the
// sprite. With no slant the band is upright, so a single column of pixels can be tested.
TEST_F(ButtonEvents, ShineSweepsThroughThePictureWhileSwitchedOn) {
  Write("sprites/test.json", R"({"Ring": {"kind": "ring", "width": 64, "height": 64, "thickness": 16}})");
  Start(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Icon", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]},
        {"type": "Image", "sprite": "Ring"},
        {"type": "ShineEffect", "slant": 0, "sweepSeconds": 1, "pauseSeconds": 1}]}]}])");
  // Half way through the first sweep the band crosses the middle of the picture.
  h().Seconds(0.5f);
  auto quads = ui::FrameDrawList().quads;
  ASSERT_EQ(quads.size(), 2u);
  const ui::Bitmap& s = *quads[1].bitmap;
  auto alpha = [&](int x, int y) { return s.rgba[(static_cast<size_t>(y) * s.width + x) * 4 + 3]; };
  // The ring spans 16 to 32 pixels from the centre of its 64 x 64 picture.
  EXPECT_GT(alpha(32, 6), 100) << "band over the ring";
  EXPECT_EQ(alpha(32, 32), 0) << "the hole of the ring stays dark";
  // This pixel is 30 from the centre and so on the ring too. It is dark only because the band is
  // elsewhere, which separates this check from the one for the hole.
  EXPECT_EQ(alpha(2, s.height / 2), 0) << "away from the band";
  h().Get<ShineEffect>("Canvas/Icon")->SetShine(false);
  h().Frame();
  // The icon itself is still drawn: switching off the effect takes away its own quad alone.
  EXPECT_EQ(ui::FrameDrawList().quads.size(), 1u);
}

}  // namespace
}  // namespace rc::test
