// The pixels a player would see of a UI frame, drawn on the CPU from the frame's quads.
#include <gtest/gtest.h>

#include "platform/ui/draw_list_raster.h"
#include "ui_fixture.h"

namespace rc::test {
namespace {

class Screenshot : public UiFixture {};

Vec4 PixelAt(const ui::Bitmap& b, int x, int yUp) {
  const uint8_t* p = &b.rgba[(static_cast<size_t>(b.height - 1 - yUp) * b.width + x) * 4];
  return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

TEST_F(Screenshot, QuadsBlendBackToFrontWhereTheLayoutPutsThem) {
  // A red screen; a half-clear blue square over its lower left quarter; a green bar filled
  // to one half from the left along the top; a white label in the middle.
  Start("[" + CanvasJson(R"([
      {"name": "Back", "components": [{"type": "Image", "color": [1, 0, 0, 1]}]},
      {"name": "Glass", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 0.5], "sizeDelta": [0, 0]},
        {"type": "Image", "color": [0, 0, 1, 0.5]}]},
      {"name": "Bar", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 100]},
        {"type": "Image", "color": [0, 1, 0, 1], "fillMethod": "Horizontal", "fillAmount": 0.5}]},
      {"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [600, 200]},
        {"type": "Text", "text": "LEVEL 3", "fontSize": 120, "bold": true}]}])") +
        "]");
  harness_->Frame();
  ui::Bitmap shot = ui::RasterizeDrawList(ui::FrameDrawList(), 540, 960, Color(0, 0, 0, 1));
  ASSERT_EQ(shot.width, 540);
  ASSERT_EQ(shot.height, 960);
  auto near = [](Vec4 a, Vec4 b) { return glm::length(a - b) < 0.02f; };
  EXPECT_TRUE(near(PixelAt(shot, 500, 300), {1, 0, 0, 1})) << "red alone";
  EXPECT_TRUE(near(PixelAt(shot, 100, 100), {0.5f, 0, 0.5f, 1})) << "half-clear blue over red";
  EXPECT_TRUE(near(PixelAt(shot, 100, 930), {0, 1, 0, 1})) << "filled half of the bar";
  EXPECT_TRUE(near(PixelAt(shot, 400, 930), {1, 0, 0, 1})) << "empty half of the bar";
  int white = 0, other = 0;
  for (int y = 430; y < 530; ++y)
    for (int x = 120; x < 420; ++x) {
      Vec4 p = PixelAt(shot, x, y);
      if (near(p, {1, 1, 1, 1})) ++white;
      else if (!near(p, {1, 0, 0, 1})) ++other;
    }
  EXPECT_GT(white, 1000) << "the label's ink";
  EXPECT_GT(other, 50) << "anti-aliased edges between ink and ground";
}

}  // namespace
}  // namespace rc::test
