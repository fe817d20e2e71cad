#include "platform/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

namespace {

constexpr int kDraws = 200000;

struct IntRange {
  int min;
  int max;
};

TEST(Random, IntRangeStaysHalfOpenAndReachesEveryValue) {
  rc::Random::Seed(7);
  const IntRange cases[] = {{0, 2}, {0, 800}, {-5, 5}, {10, 11}, {-3, -1}};
  for (const auto& c : cases) {
    std::map<int, int> seen;
    for (int i = 0; i < kDraws; ++i) {
      const int v = rc::Random::Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      ++seen[v];
    }
    EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min) << "[" << c.min << ", " << c.max << ")";
  }
}

TEST(Random, IntRangeIsEvenlySpread) {
  // The coin flip of the power-up offers and the per-level corner choice must not lean; with a
  // fixed seed this is exact, not flaky.
  rc::Random::Seed(11);
  std::vector<int> counts(10);
  for (int i = 0; i < kDraws; ++i) ++counts[static_cast<size_t>(rc::Random::Range(0, 10))];
  for (int c : counts) EXPECT_NEAR(c, kDraws / 10, kDraws / 10 * 0.03);
}

TEST(Random, EmptyIntRangeReturnsMin) {
  EXPECT_EQ(rc::Random::Range(4, 4), 4);
  EXPECT_EQ(rc::Random::Range(9, 3), 9);
}

TEST(Random, IntRangeSpanningAllIntsDoesNotOverflow) {
  rc::Random::Seed(3);
  bool negative = false;
  bool positive = false;
  for (int i = 0; i < 1000; ++i) {
    const int v = rc::Random::Range(INT_MIN, INT_MAX);
    EXPECT_LT(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

struct FloatRange {
  float min;
  float max;
};

TEST(Random, FloatRangeStaysClosed) {
  rc::Random::Seed(5);
  const FloatRange cases[] = {{0.0f, 1.0f}, {-20.0f, 20.0f}, {0.1f, 0.3f},
                              {2.0f, 2.0f}, {5.0f, -5.0f},   {1e6f, 1e6f + 64.0f}};
  for (const auto& c : cases) {
    const float lo = std::min(c.min, c.max);
    const float hi = std::max(c.min, c.max);
    float least = hi;
    float most = lo;
    for (int i = 0; i < kDraws; ++i) {
      const float v = rc::Random::Range(c.min, c.max);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      least = std::min(least, v);
      most = std::max(most, v);
    }
    // Covers the range rather than a corner of it.
    EXPECT_LE(least, lo + (hi - lo) * 0.01f);
    EXPECT_GE(most, hi - (hi - lo) * 0.01f);
  }
  for (int i = 0; i < kDraws; ++i) {
    const float v = rc::Random::Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
}

TEST(Random, InsideUnitSphereFillsTheBall) {
  rc::Random::Seed(9);
  rc::Vec3 sum{0.0f};
  int outerShell = 0;
  for (int i = 0; i < kDraws; ++i) {
    const rc::Vec3 p = rc::Random::InsideUnitSphere();
    const float len = glm::length(p);
    ASSERT_LE(len, 1.0f + 1e-6f);
    if (len > 0.9f) ++outerShell;
    sum += p;
  }
  // Uniform over the volume: no drift to one side, and the shell beyond 0.9 holds 1 - 0.9^3 of
  // the points (27.1 %), which a generator drawing radius uniformly would get wrong.
  const rc::Vec3 mean = sum / static_cast<float>(kDraws);
  EXPECT_LT(glm::length(mean), 0.01f);
  EXPECT_NEAR(outerShell / static_cast<double>(kDraws), 0.271, 0.01);
}

std::vector<float> Draws(uint64_t seed) {
  rc::Random::Seed(seed);
  std::vector<float> out;
  for (int i = 0; i < 50; ++i) {
    out.push_back(static_cast<float>(rc::Random::Range(0, 1000)));
    out.push_back(rc::Random::Range(-1.0f, 1.0f));
    out.push_back(rc::Random::InsideUnitSphere().y);
  }
  return out;
}

TEST(Random, SameSeedRepeatsTheSequence) {
  EXPECT_EQ(Draws(42), Draws(42));
  EXPECT_NE(Draws(42), Draws(43));
}

TEST(Random, SequenceIsTheSameOnEveryPlatform) {
  // Golden draws: a change to the generator or the range mapping changes replays recorded with
  // a seed, so it has to be deliberate.
  rc::Random::Seed(2024);
  const int expected[] = {41518, 694693, 965441, 736811, 775463, 401397, 734312, 248556};
  for (int e : expected) EXPECT_EQ(rc::Random::Range(0, 1000000), e);
}

}  // namespace
