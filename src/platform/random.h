#pragma once
// The game's one random source. Seeded at start, so that a run with the same seed and input
// repeats exactly; the generator and the range mapping are our own, so results match on every
// platform and standard library.
#include <cstdint>

#include "platform/math.h"

namespace rc::Random {

/// Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
/// Float in [minInclusive, maxInclusive].
float Range(float minInclusive, float maxInclusive);
/// Float in [0, 1].
float Value();
/// A point inside the sphere of radius 1.
Vec3 InsideUnitSphere();
void Seed(uint64_t seed);

}  // namespace rc::Random
