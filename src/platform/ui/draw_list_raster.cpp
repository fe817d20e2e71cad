/*
 * Paints quads in list order into a float RGBA buffer, then rounds it to 8 bits. Each quad is
 * clipped, turned into a pixel range and blended over what earlier quads left, with Sample mixing
 * four Texel reads when there is a texture. The buffer holds straight, not premultiplied, alpha.
 */
#include "platform/ui/draw_list_raster.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/bitmap_io.h"

namespace rc::ui {

namespace {

Vec4 Texel(const Bitmap& b, int x, int y) {
  // Clamping repeats the border texels outside the bitmap. It needs a width and height of at least
  // 1, which the caller's `textured` test ensures.
  x = std::clamp(x, 0, b.width - 1);
  y = std::clamp(y, 0, b.height - 1);
  const uint8_t* p = &b.rgba[(static_cast<size_t>(y) * b.width + x) * 4];
  return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

// Bilinear in premultiplied form, so clear texels do not bleed their colour into edges.
Vec4 Sample(const Bitmap& b, Vec2 uv) {
  // Texel centres lie at half positions: with width 4, uv.x 0.5 gives fx 1.5, an equal mix of
  // texels 1 and 2.
  float fx = uv.x * b.width - 0.5f, fy = uv.y * b.height - 0.5f;
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float tx = fx - x0, ty = fy - y0;
  Vec4 acc(0);
  const int dx[] = {0, 1, 0, 1}, dy[] = {0, 0, 1, 1};
  const float w[] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
  for (int i = 0; i < 4; ++i) {
    Vec4 t = Texel(b, x0 + dx[i], y0 + dy[i]);
    acc += Vec4(Vec3(t) * t.a, t.a) * w[i];
  }
  if (acc.a > 0) return Vec4(Vec3(acc) / acc.a, acc.a);
  return Vec4(0);
}

}  // namespace

Bitmap RasterizeDrawList(const DrawList& list, int width, int height, Color background) {
  Bitmap out;
  out.width = std::max(1, width);
  out.height = std::max(1, height);
  std::vector<Vec4> px(static_cast<size_t>(out.width) * out.height, background);
  for (const Quad& q : list.quads) {
    Vec2 lo = q.min, hi = q.max;
    if (q.clipMin.x <= q.clipMax.x && q.clipMin.y <= q.clipMax.y) {
      lo = glm::max(lo, q.clipMin);
      hi = glm::min(hi, q.clipMax);
    }
    // Pixel centres inside the quad; screen rows count up from the bottom.
    int x0 = std::max(0, static_cast<int>(std::ceil(lo.x - 0.5f)));
    // A quad from 0 to 2 covers pixels 0 and 1, and one from 2 to 4 covers 2 and 3, so quads that
    // meet on a whole pixel do not overlap.
    int x1 = std::min(out.width - 1, static_cast<int>(std::floor(hi.x - 0.5f)));
    int y0 = std::max(0, static_cast<int>(std::ceil(lo.y - 0.5f)));
    int y1 = std::min(out.height - 1, static_cast<int>(std::floor(hi.y - 0.5f)));
    Vec2 size = q.max - q.min;
    if (size.x <= 0 || size.y <= 0) continue;
    bool textured = q.bitmap && q.bitmap->width > 0 && q.bitmap->height > 0;
    for (int sy = y0; sy <= y1; ++sy)
      for (int sx = x0; sx <= x1; ++sx) {
        // Measured against the unclipped quad, so a clip cuts the picture off instead of squeezing
        // it.
        Vec2 t = (Vec2(sx + 0.5f, sy + 0.5f) - q.min) / size;  // 0..1, y up
        Vec4 c = q.color;
        if (textured) {
          Vec2 uv(q.uvMin.x + (q.uvMax.x - q.uvMin.x) * t.x, q.uvMax.y + (q.uvMin.y - q.uvMax.y) * t.y);
          c *= Sample(*q.bitmap, uv);
        }
        if (c.a <= 0) continue;
        // Screen rows count up and bitmap rows count down: at height 10, sy 0 lands in row 9.
        Vec4& d = px[static_cast<size_t>(out.height - 1 - sy) * out.width + sx];
        float a = c.a + d.a * (1 - c.a);
        Vec3 rgb = a > 0 ? (Vec3(c) * c.a + Vec3(d) * d.a * (1 - c.a)) / a : Vec3(0);
        d = Vec4(rgb, a);
      }
  }
  out.rgba.resize(px.size() * 4);
  for (size_t i = 0; i < px.size(); ++i)
    for (int k = 0; k < 4; ++k)
      out.rgba[i * 4 + k] = static_cast<uint8_t>(std::clamp(px[i][k], 0.0f, 1.0f) * 255.0f + 0.5f);
  out.version = NextBitmapVersion();
  return out;
}

}  // namespace rc::ui
