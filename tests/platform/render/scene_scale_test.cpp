// The browser's choice of scene resolution, fed with frame gaps as a page would feed it.
#include "platform/render/scene_scale.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace rc::render {
namespace {

// The gap a page shows for a frame drawn at `scale`, `ms` into the run.
using Pace = std::function<float(float scale, float ms)>;

struct Outcome {
  float finalScale = 1;
  int changes = 0;
  float lowest = 1;
};

Outcome Play(const Pace& pace, float seconds) {
  SceneScaleController c;
  Outcome r;
  for (float t = 0; t < seconds * 1000;) {
    const float gap = pace(c.Scale(), t);
    t += gap;
    if (c.Frame(gap)) ++r.changes;
    r.lowest = std::min(r.lowest, c.Scale());
  }
  r.finalScale = c.Scale();
  return r;
}

// A CPU renderer's frame costs roughly its pixels: full size at 44 ms, half size (a quarter
// of the pixels) well under 16 ms.
float PixelBound(float scale, float) { return 4 + 40 * scale * scale; }

TEST(SceneScale, SettlesWhereThePageKeepsUp) {
  struct Case {
    std::string name;
    Pace pace;
    float seconds;
    float finalScale;
    float lowest;
  };
  const Case cases[] = {
      {"a page that keeps up stays at full size", [](float, float) { return 16.7f; }, 60, 1, 1},
      {"a slow page goes down to the floor and no further", [](float, float) { return 40.0f; }, 60, 0.5f, 0.5f},
      {"between slow and fast nothing moves", [](float, float) { return 18.5f; }, 60, 1, 1},
      {"a pixel-bound page settles at the finest scale that keeps up", PixelBound, 60, 0.6f, 0.6f},
      {"a slow spell lowers the scale, a fast page later raises it back",
       [](float, float ms) { return ms < 5000 ? 33.0f : 10.0f; }, 30, 1, 0.5f},
      // Most frames on the beat, but at full size one in six takes two beats, one in 25 at the
      // next scale and one in a thousand at the one after: the scale comes down although the
      // median gap never moves, and it stops where frames stop missing.
      {"a page that stutters goes down until it stops missing",
       [frame = 0](float scale, float) mutable {
         const int every = scale > 0.9f ? 6 : scale > 0.8f ? 25 : 1000;
         return ++frame % every == 0 ? 33.3f : 16.7f;
       },
       60, 0.7f, 0.7f},
      {"a lone missed frame now and then costs no resolution",
       [frame = 0](float, float) mutable { return ++frame % 90 == 0 ? 33.3f : 16.7f; }, 60, 1, 1},
  };
  for (const Case& c : cases) {
    const Outcome r = Play(c.pace, c.seconds);
    EXPECT_FLOAT_EQ(r.finalScale, c.finalScale) << c.name;
    EXPECT_FLOAT_EQ(r.lowest, c.lowest) << c.name;
  }
}

TEST(SceneScale, APageOnTheEdgeDoesNotSwapBackAndForth) {
  // Fast at 0.7, slow at 0.85: each try of the finer scale fails, and the tries grow rarer.
  const Pace edge = [](float scale, float) { return scale > 0.75f ? 24.0f : 15.0f; };
  const Outcome r = Play(edge, 120);
  EXPECT_FLOAT_EQ(r.finalScale, 0.7f);
  EXPECT_FLOAT_EQ(r.lowest, 0.7f) << "a failed try goes back one step, not further";
  // Two steps down, then tries after 2, 4, 8, 16, 32, 32, ... seconds, each undone.
  EXPECT_LE(r.changes, 2 + 2 * 6);
}

TEST(SceneScale, NothingChangesInTheFirstSecondAfterALoad) {
  SceneScaleController c;
  for (int i = 0; i < 100; ++i) c.Frame(16);
  c.SceneLoaded();
  // A load's long frames, then slow ones: the first second after the load is not judged.
  float ms = 0;
  for (float gap : {400.0f, 300.0f}) {
    EXPECT_FALSE(c.Frame(gap));
    ms += gap;
  }
  while (ms < SceneScaleController::kSettleMs) {
    EXPECT_FALSE(c.Frame(40));
    ms += 40;
  }
  EXPECT_FLOAT_EQ(c.Scale(), 1);
  bool lowered = false;
  for (size_t i = 0; i < SceneScaleController::kWindow && !lowered; ++i) lowered = c.Frame(40);
  EXPECT_TRUE(lowered) << "slow frames after the first second count";
  EXPECT_FLOAT_EQ(c.Scale(), 0.85f);
}

TEST(SceneScale, NonsenseGapsAreIgnored) {
  SceneScaleController c;
  for (int i = 0; i < 500; ++i) EXPECT_FALSE(c.Frame(i % 2 ? 0.0f : -5.0f));
  EXPECT_FLOAT_EQ(c.Scale(), 1);
}

}  // namespace
}  // namespace rc::render
