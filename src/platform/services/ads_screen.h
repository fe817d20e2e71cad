#pragma once
// How the local ad network looks in the window: plain quads in the frame's UI draw list, so it
// needs neither fonts nor the UI widgets and stays out of headless runs entirely.
#include <vector>

#include "platform/ads.h"
#include "platform/math.h"

namespace rc {
class Engine;
}

namespace rc::Ads::screen {

struct BannerSlot {
  AdSize size;
  bool top = false;
};

struct Frame {
  std::vector<BannerSlot> banners;
  bool fullScreen = false;
  bool rewarded = false;
  /// Rewarded countdown in real seconds; negative hides it.
  float secondsLeft = -1;
  std::vector<AdUnitStatus> mediation;
};

/// The close button of an open full-screen advert, in screen pixels (origin bottom left).
void CloseButtonRect(int screenWidth, int screenHeight, Vec2& min, Vec2& max);
/// Appends this frame's advert quads to the UI draw list.
void Draw(Engine& engine, const Frame& frame);

}  // namespace rc::Ads::screen
