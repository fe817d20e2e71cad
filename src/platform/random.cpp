#include "platform/random.h"

#include <algorithm>

namespace rc::Random {

namespace {

// xoshiro256** with a splitmix64 seeder. Both are fully defined by integer arithmetic, so a
// seed yields the same draws on every compiler and standard library; <random>'s distributions
// give no such promise, which is why the range mapping below is ours too.
struct Xoshiro256 {
  uint64_t s[4];

  static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  void Seed(uint64_t seed) {
    uint64_t z = seed;
    for (uint64_t& word : s) {
      z += 0x9e3779b97f4a7c15ULL;
      uint64_t x = z;
      x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
      x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
      word = x ^ (x >> 31);
    }
  }

  uint64_t Next() {
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
  }
};

// Draws made before the engine seeds (static initialisers, tools) still repeat run to run.
Xoshiro256 MakeDefault() {
  Xoshiro256 g{};
  g.Seed(0);
  return g;
}

Xoshiro256 g_gen = MakeDefault();

// Unbiased integer in [0, span) by rejection: values in the short top stripe of the 64-bit
// range that would favour small results are drawn again (at most once in 2^32 draws for any
// span an int range can have).
uint64_t Below(uint64_t span) {
  const uint64_t limit = UINT64_MAX - (UINT64_MAX % span + 1) % span;
  uint64_t x;
  do {
    x = g_gen.Next();
  } while (x > limit);
  return x % span;
}

// 2^24 + 1 evenly spaced values from 0 to 1 inclusive: a float holds 24 significant bits, so
// every one of them is exact, and both ends can come up, as a closed range promises.
constexpr uint32_t kUnitSteps = 1u << 24;

float UnitClosed() { return static_cast<float>(Below(kUnitSteps + 1)) / static_cast<float>(kUnitSteps); }

}  // namespace

int Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The span of INT_MIN..INT_MAX does not fit an int; work in 64 bits.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(Below(span)));
}

float Range(float minInclusive, float maxInclusive) {
  const float t = UnitClosed();
  const float v = minInclusive + (maxInclusive - minInclusive) * t;
  // Rounding in the multiply-add can step one ulp past an end; a reversed range still yields a
  // value between the two.
  const float lo = std::min(minInclusive, maxInclusive);
  const float hi = std::max(minInclusive, maxInclusive);
  return std::clamp(v, lo, hi);
}

float Value() { return UnitClosed(); }

Vec3 InsideUnitSphere() {
  // Rejection from the enclosing cube keeps the points uniform over the ball's volume; about
  // half of all tries are accepted.
  for (;;) {
    const Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

void Seed(uint64_t seed) { g_gen.Seed(seed); }

}  // namespace rc::Random
