// Anchored rectangles and the canvas's scaling onto screens of different shapes.
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace rc::test {
namespace {

// Checks UI layout at two levels. A table feeds anchors, pivot, offset and size straight into
// RectTransform::RectIn and compares the result, with no scene involved. The CanvasScaling tests
// instead start a JSON scene at a chosen screen size and query screen rectangles by object path.
// In both, y grows upwards, so an anchor of 1 is the top edge.
void ExpectRect(const UiRect& r, Vec2 min, Vec2 max, float tol = 0.01f) {
  EXPECT_NEAR(r.min.x, min.x, tol);
  EXPECT_NEAR(r.min.y, min.y, tol);
  EXPECT_NEAR(r.max.x, max.x, tol);
  EXPECT_NEAR(r.max.y, max.y, tol);
}

struct AnchorCase {
  const char* what;
  UiRect parent;
  Vec2 anchorMin, anchorMax, pivot, pos, size;
  Vec2 min, max;
};

TEST(RectTransformLayout, AnchorsPivotAndSize) {
  const UiRect screen{{0, 0}, {1080, 1920}};
  // Size is the anchor span times the parent's size, plus sizeDelta; the pivot then sits at the
  // offset from the anchors. For the offset parent, 200 units wide from x = 100, anchors .25 and
  // .75 give x 150 to 250, while the equal y anchors add no height and sizeDelta's 20 is centred
  // on 300.
  const AnchorCase cases[] = {
      {"centred fixed size", screen, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {440, 910}, {640, 1010}},
      {"top-right corner, pivot at its corner",
       screen,
       {1, 1},
       {1, 1},
       {1, 1},
       {-20, -30},
       {200, 100},
       {860, 1790},
       {1060, 1890}},
      {"stretched with a margin", screen, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -40}, {20, 20}, {1060, 1900}},
      {"bottom bar stretched across", screen, {0, 0}, {1, 0}, {.5f, 0}, {0, 50}, {0, 150}, {0, 50}, {1080, 200}},
      {"pivot at the lower left", screen, {.5f, .5f}, {.5f, .5f}, {0, 0}, {10, 10}, {100, 100}, {550, 970}, {650, 1070}},
      {"inside an offset parent",
       {{100, 200}, {300, 400}},
       {.25f, .5f},
       {.75f, .5f},
       {.5f, .5f},
       {0, 0},
       {0, 20},
       {150, 290},
       {250, 310}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RectTransform rt;
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.pos;
    rt.sizeDelta = c.size;
    ExpectRect(rt.RectIn(c.parent), c.min, c.max);
  }
}

class CanvasScaling : public UiFixture {
 protected:
  // A panel 50 reference pixels in from the top-right corner, with a child that fills it
  // less a 10-pixel margin.
  std::string Scene(float match) {
    return "[{\"name\": \"Canvas\", \"components\": [{\"type\": \"Canvas\", \"matchWidthOrHeight\": " +
           std::to_string(match) + "}], \"children\": [{\"name\": \"Panel\", \"components\": [" +
           RectJson("[1, 1]", "[-150, -100]", "[200, 100]") +
           R"(, {"type": "Image"}], "children": [{"name": "Inner", "components": [{"type": "RectTransform",
           "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20]}, {"type": "Image"}]}]}]}])";
  }
};

TEST_F(CanvasScaling, HalfSizePhoneScalesEverythingByHalf) {
  Start(Scene(0), 540, 960);
  // Matching width gives 540 / 1080 = 0.5. The panel's centre is (1080 - 150, 1920 - 100) = (930,
  // 1820) in reference units, so its left edge is (930 - 100) * 0.5 = 415. The child's margin
  // halves too, from 10 to 5 pixels.
  ExpectRect(RectOf("Canvas/Panel"), {415, 885}, {515, 935});
  ExpectRect(RectOf("Canvas/Panel/Inner"), {420, 890}, {510, 930});
}

TEST_F(CanvasScaling, TallPhoneMatchingWidthKeepsSizesAndPinsToTheTop) {
  Start(Scene(0), 1080, 2340);
  ExpectRect(RectOf("Canvas/Panel"), {830, 2190}, {1030, 2290});
}

TEST_F(CanvasScaling, TallPhoneMatchingHeightScalesByHeight) {
  Start(Scene(1), 1080, 2340);
  // With match 1 the width plays no part in the scale, which is 1.21875 here. The 50-unit gap to
  // the corner becomes about 60.9 pixels and the panel 243.75 by 121.875.
  const float s = 2340.0f / 1920.0f;
  UiRect r = RectOf("Canvas/Panel");
  EXPECT_NEAR(r.max.x, 1080 - 50 * s, 0.05f);
  EXPECT_NEAR(r.max.y, 2340 - 50 * s, 0.05f);
  EXPECT_NEAR(r.Size().x, 200 * s, 0.05f);
  EXPECT_NEAR(r.Size().y, 100 * s, 0.05f);
}

TEST_F(CanvasScaling, ObjectOffsetAndScaleMoveAndGrowAboutThePivot) {
  // Animations drive the object's local position and scale; the UI must follow them.
  Start("[" +
            CanvasJson(R"([{"name": "Pop", "position": [10, 20, 0], "scale": [2, 0.5, 1],
      "components": [)" +
                       RectJson("[0.5, 0.5]", "[0, 0]", "[100, 100]") + R"(, {"type": "Image"}]}])") +
            "]",
        1080, 1920);
  // The local position moves the pivot from the screen's centre (540, 960) to (550, 980). Scale
  // then turns 100 by 100 into 200 by 50 around that point, giving x 450 to 650 and y 955 to 1005.
  ExpectRect(RectOf("Canvas/Pop"), {450, 955}, {650, 1005});
}

TEST_F(CanvasScaling, InactiveObjectsAndCanvasesHaveNoScreenRect) {
  Start(
      "[" + CanvasJson(R"([{"name": "Hidden", "active": false, "components": [{"type": "Image"}]}])") + ", " +
      R"({"name": "Off", "components": [{"type": "Canvas"}], "active": false, "children": [{"name": "Img", "components": [{"type": "Image"}]}]})" +
      "]");
  UiRect r;
  // Hidden is switched off itself under an active canvas, while Img is active and only its canvas
  // is off, so the state of the ancestors has to count as well.
  EXPECT_FALSE(UI::ScreenRect(*harness_->Find("Canvas/Hidden"), &r));
  EXPECT_FALSE(UI::ScreenRect(*harness_->Find("Off/Img"), &r));
}

}  // namespace
}  // namespace rc::test
