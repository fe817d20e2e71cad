/*
 * Works out where the shine band's centre is at a given time, repeating a sweep and a rest.
 */
#include "platform/ui/shine_effect.h"

#include <cmath>

namespace rc {

float ShineEffect::BandCentre(double seconds) const {
  // The floor keeps the divisions below away from zero.
  double sweep = sweepSeconds > 0.01f ? sweepSeconds : 0.01;
  double period = sweep + (pauseSeconds > 0 ? pauseSeconds : 0);
  double t = std::fmod(seconds, period) / sweep;  // past 1: resting
  // The band starts and ends fully outside the picture, slant included.
  float reach = width + std::abs(slant);
  // With the default width and slant, reach is 0.57, so the centre runs from -0.57 to 1.57 and
  // waits there.
  if (t > 1) return 1 + reach;
  return static_cast<float>(-reach + (1 + 2 * reach) * t);
}

void ShineEffect::Describe(ClassBuilder<ShineEffect>& c) {
  c.Field("color", &ShineEffect::color)
      .Field("width", &ShineEffect::width)
      .Field("sweepSeconds", &ShineEffect::sweepSeconds)
      .Field("pauseSeconds", &ShineEffect::pauseSeconds)
      .Field("slant", &ShineEffect::slant);
  c.Method("SetShine", &ShineEffect::SetShine);
}

RC_COMPONENT(ShineEffect)

}  // namespace rc
