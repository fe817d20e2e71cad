// The front end's demo scene plays headless too: its panel's pop-in ends by filling the bar, and
// its button's click bursts the dust.
#include <gtest/gtest.h>

#include "platform/harness.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace rc {
namespace {

TEST(RenderDemoUi, AnimationEndAndButtonClickCallTheirBoundMethods) {
  Harness::Options o;
  o.scene = "RenderDemo";
  Harness h(o);
  ASSERT_TRUE(h.engine().Errors().empty()) << h.engine().Errors().front();
  Image* fill = h.Get<Image>("Canvas/Panel/Bar/Fill");
  ASSERT_NE(fill, nullptr);
  h.Seconds(0.3f);
  EXPECT_FLOAT_EQ(fill->FillAmount(), 0.0f) << "the pop-in is still running";
  h.Seconds(0.4f);
  EXPECT_FLOAT_EQ(fill->FillAmount(), 1.0f) << "its end event filled the bar";

  auto* dust = h.Get<ParticleSystem>("Dust");
  ASSERT_NE(dust, nullptr);
  const int before = dust->ParticleCount();
  ASSERT_TRUE(h.ClickButton("Burst"));
  EXPECT_GE(dust->ParticleCount(), before + 60);
}

}  // namespace
}  // namespace rc
