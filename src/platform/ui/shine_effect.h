#pragma once
#include "platform/math.h"
#include "platform/registry.h"

namespace rc {

/// A band of light that sweeps across the Image on the same object, through the picture's own
/// shape, then pauses and sweeps again. Switch it on and off by enabling the component.
class ShineEffect : public Component {
  RC_COMPONENT_CLASS(ShineEffect)
 public:
  /// The light; alpha is its strength.
  Color color{1, 1, 1, 0.65f};
  /// Band width as a share of the picture's width.
  float width = 0.22f;
  /// Seconds one sweep takes (real time: the shine goes on while the game is paused).
  float sweepSeconds = 0.7f;
  /// Seconds between sweeps.
  float pauseSeconds = 1.1f;
  /// Lean of the band, as horizontal shift per picture height (0: upright).
  float slant = 0.35f;

  void SetShine(bool on) { SetEnabled(on); }
  bool Shining() const { return Enabled(); }
  /// Where the band's centre is at `seconds` (0..1 across the picture, or outside it while
  /// resting between sweeps).
  float BandCentre(double seconds) const;

  static void Describe(ClassBuilder<ShineEffect>& c);
};

}  // namespace rc
