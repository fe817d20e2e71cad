/*
 * Paints the state held in a Frame as solid quads appended to the frame's UI draw list. Draw adds
 * banners first, then the open full-screen advert, then the mediation rows, so that later layers
 * can cover earlier ones. Sizes come from Scale and grow with the window width, while y runs
 * upwards from the bottom edge. Draw takes the close button from CloseButtonRect, so a caller
 * testing clicks with that function uses the rectangle that is drawn.
 */
#include "platform/services/ads_screen.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/ui/draw_list.h"

namespace rc::Ads::screen {

namespace {

void Rect(ui::DrawList& dl, Vec2 min, Vec2 max, Color c) {
  ui::Quad q;
  q.min = min;
  q.max = max;
  q.color = c;
  dl.quads.push_back(q);
}

// Seven-segment digits: the countdown needs numbers only, and this keeps fonts out of the
// service.
void Digit(ui::DrawList& dl, int d, Vec2 at, float h, Color c) {
  static const unsigned char kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  float w = h * 0.55f, t = h * 0.12f;
  unsigned char s = kSegments[d % 10];
  // a top, b top right, c bottom right, d bottom, e bottom left, f top left, g middle
  if (s & 0x01) Rect(dl, {at.x, at.y + h - t}, {at.x + w, at.y + h}, c);
  if (s & 0x02) Rect(dl, {at.x + w - t, at.y + h / 2}, {at.x + w, at.y + h}, c);
  if (s & 0x04) Rect(dl, {at.x + w - t, at.y}, {at.x + w, at.y + h / 2}, c);
  if (s & 0x08) Rect(dl, {at.x, at.y}, {at.x + w, at.y + t}, c);
  if (s & 0x10) Rect(dl, {at.x, at.y}, {at.x + t, at.y + h / 2}, c);
  if (s & 0x20) Rect(dl, {at.x, at.y + h / 2}, {at.x + t, at.y + h}, c);
  if (s & 0x40) Rect(dl, {at.x, at.y + h / 2 - t / 2}, {at.x + w, at.y + h / 2 + t / 2}, c);
}

// Gives 1 at a width of 360 pixels and 3 at 1080; from 180 pixels down it stays at 0.5.
float Scale(int w) { return std::max(0.5f, static_cast<float>(w) / 360.0f); }

}  // namespace

void CloseButtonRect(int w, int h, Vec2& min, Vec2& max) {
  // The side scales but the 12-pixel margin does not: at width 1080 the side is 132, so x runs
  // from 936 to 1068.
  float s = 44 * Scale(w);
  max = {static_cast<float>(w) - 12, static_cast<float>(h) - 12};
  min = {max.x - s, max.y - s};
}

void Draw(Engine& engine, const Frame& f) {
  ui::DrawList& dl = ui::FrameDrawList();
  int w = engine.Config().screenWidth, h = engine.Config().screenHeight;
  float s = Scale(w);
  for (const BannerSlot& b : f.banners) {
    // At width 1080 a 320 by 50 banner becomes 960 by 150 and starts at x 60. The width is capped
    // to the screen, the height is not.
    float bw = std::min(static_cast<float>(w), b.size.width * s), bh = b.size.height * s;
    float x0 = (w - bw) / 2, y0 = b.top ? h - bh : 0;
    Rect(dl, {x0, y0}, {x0 + bw, y0 + bh}, {0.95f, 0.78f, 0.2f, 1});
    Rect(dl, {x0 + 4, y0 + 4}, {x0 + bw - 4, y0 + bh - 4}, {0.15f, 0.15f, 0.2f, 1});
  }
  if (f.fullScreen) {
    Rect(dl, {0, 0}, {static_cast<float>(w), static_cast<float>(h)}, {0.08f, 0.08f, 0.12f, 0.97f});
    Color accent = f.rewarded ? Color{0.3f, 0.8f, 0.4f, 1} : Color{0.3f, 0.5f, 0.95f, 1};
    Rect(dl, {w * 0.15f, h * 0.35f}, {w * 0.85f, h * 0.65f}, accent);
    Vec2 cmin, cmax;
    CloseButtonRect(w, h, cmin, cmax);
    Rect(dl, cmin, cmax, {0.9f, 0.9f, 0.9f, 1});
    Rect(dl, cmin + Vec2(6, 6), cmax - Vec2(6, 6), {0.75f, 0.2f, 0.2f, 1});
    if (f.secondsLeft >= 0) {
      // Rounding up shows 5 for 4.2 seconds left, and 0 only once the time has run out.
      int n = static_cast<int>(std::ceil(f.secondsLeft));
      float dh = 60 * s;
      Vec2 at{w * 0.5f - dh * 0.6f, h * 0.7f};
      if (n >= 10) Digit(dl, n / 10, at, dh, Colors::white);
      Digit(dl, n % 10, at + Vec2(dh * 0.7f, 0), dh, Colors::white);
    }
  }
  if (!f.mediation.empty()) {
    // One row per ad unit, coloured by its state.
    float rowH = 28 * s, y = h - 80 * s;
    Rect(dl, {0, 0}, {static_cast<float>(w), static_cast<float>(h)}, {0.1f, 0.1f, 0.1f, 0.95f});
    for (const AdUnitStatus& u : f.mediation) {
      Color c{0.6f, 0.6f, 0.6f, 1};
      if (u.state == "loaded") c = {0.2f, 0.8f, 0.3f, 1};
      else if (u.state == "loading") c = {0.9f, 0.8f, 0.2f, 1};
      else if (u.state == "failed") c = {0.9f, 0.25f, 0.2f, 1};
      else if (u.state == "showing" || u.state == "shown") c = {0.3f, 0.5f, 0.95f, 1};
      Rect(dl, {16, y - rowH}, {w - 16.0f, y}, c);
      y -= rowH + 6;
      // Stops when another full row would cross the bottom edge; the remaining units are left out.
      if (y < rowH) break;
    }
  }
}

}  // namespace rc::Ads::screen
