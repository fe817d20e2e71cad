/*
 * Turns a Sprite description into a bitmap and keeps the result for the next request. SpriteBitmap
 * looks the sprite up by a text key and, on a miss, picks a drawing routine by its kind. Shapes
 * and icons are signed distance functions (negative inside, positive outside) that Painter turns
 * into pixel coverage and lays over one another from back to front. Lettering takes its coverage
 * from FontSet and blends it through the same Painter, while pictures are loaded from the content
 * folder. A request that fails yields a checkered placeholder and an error text, and both are
 * cached like a success.
 */
#include "platform/ui/sprite_art.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <unordered_map>

#include "platform/ui/bitmap_io.h"
#include "platform/ui/font_set.h"

namespace rc::ui {

namespace {

using V2 = glm::vec2;
using Sdf = std::function<float(V2)>;
using Paint = std::function<Color(V2)>;

// Upper limit for either side of a drawn bitmap. Painter holds four floats per pixel, so 2048 x
// 2048 already means 64 MiB while drawing.
constexpr int kMaxSide = 2048;
constexpr int kBlock = 8;  // pixels a side of the blocks a fill skips when its part is out of reach
constexpr float kDeg = 3.14159265f / 180.0f;

// --- distance functions, in units where the icon box spans -0.5..0.5, y up

float Circle(V2 p, V2 c, float r) { return glm::length(p - c) - r; }

// `half` includes the rounded corners: the box is shrunk by `r`, measured, then grown back. With
// half 0.3 x 0.22 and r 0.06, a point 0.4 to the right gives q = (0.16, -0.16) and a distance of
// 0.16 - 0.06 = 0.1. Keep `r` no larger than the smaller half side, or the outline no longer
// matches `half`.
float Box(V2 p, V2 c, V2 half, float r) {
  V2 q = glm::abs(p - c) - half + V2(r);
  return glm::length(glm::max(q, V2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// A line with round ends and half thickness `r`. Clamping `h` makes points beyond an end measure
// to that end. `a` and `b` must differ, because the squared length of `ba` is a divisor.
float Segment(V2 p, V2 a, V2 b, float r) {
  V2 pa = p - a, ba = b - a;
  float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}

// Takes the squared distance to the nearest edge in d.x and the smallest edge-side test in d.y,
// which is positive only for a point inside all three edges. `s` flips the tests to suit the
// winding, so corners may be listed either way round: the play triangle runs counterclockwise, the
// camera lens clockwise. Callers subtract a small number from the result to grow the triangle and
// round its corners.
float Triangle(V2 p, V2 p0, V2 p1, V2 p2) {
  V2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
  V2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
  V2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
  V2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
  V2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
  float s = (e0.x * e2.y - e0.y * e2.x) < 0 ? -1.0f : 1.0f;
  V2 d = glm::min(glm::min(V2(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                           V2(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                  V2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
  return -std::sqrt(d.x) * (d.y < 0 ? -1.0f : 1.0f);
}

// Five-pointed star with a tip straight up. The mirror folds bring any point into one wedge, so a
// single edge, from tip to notch, has to be measured. `inner` is the notch radius as a share of
// `r`: 0.2 and 0.45 put the notches 0.09 from the centre.
float Star(V2 p, V2 c, float r, float inner) {
  p -= c;
  const V2 k1(0.809016994f, -0.587785252f);
  const V2 k2(-k1.x, k1.y);
  p.x = std::abs(p.x);
  p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
  p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
  p.x = std::abs(p.x);
  p.y -= r;
  V2 ba = inner * V2(-k1.y, k1.x) - V2(0, 1);
  float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
  float s = (p.y * ba.x - p.x * ba.y) < 0 ? -1.0f : 1.0f;
  return glm::length(p - ba * h) * s;
}

// Turns the sample point counterclockwise, which makes the drawn shape appear turned clockwise. At
// 45 degrees the canvas point (0.3, 0.3) is looked up at about (0, 0.42), so the tip of an upright
// rocket lands at the upper right.
V2 Rotate(V2 p, V2 c, float degrees) {
  float a = degrees * kDeg, cs = std::cos(a), sn = std::sin(a);
  V2 d = p - c;
  return c + V2(cs * d.x - sn * d.y, sn * d.x + cs * d.y);
}

float Union(float a, float b) { return std::min(a, b); }
// What is left of `a` outside `b`. Like Union, it changes no faster than its inputs do, which the
// block test in Painter::Fill relies on.
float Cut(float a, float b) { return std::max(a, -b); }

Color Rgb(int hex, float a = 1) {
  return Color(((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f, a);
}
// The clamp lets callers pass factors above 1 to brighten: a channel of 0.9 shaded by 1.25 stops
// at 1. Alpha is kept.
Color Shade(Color c, float f) { return Color(glm::clamp(Vec3(c) * f, Vec3(0), Vec3(1)), c.a); }
Color Mix(Color a, Color b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

Paint Flat(Color c) {
  return [c](V2) { return c; };
}
// Top lighter, bottom darker: the arcade look of lit plastic.
Paint Vertical(Color top, Color bottom, float y0 = -0.5f, float y1 = 0.5f) {
  // Mix clamps, so points below y0 or above y1 keep the end colours. y0 and y1 must differ. The
  // point is in canvas space, so the gradient stays vertical even on parts that turn the point for
  // their distance.
  return [=](V2 p) { return Mix(bottom, top, (p.y - y0) / (y1 - y0)); };
}

// A canvas of straight-alpha float pixels with "over" compositing.
struct Painter {
  int w, h;
  // The shorter side is one unit long, so icons keep their proportions on any canvas. On 200 x 100
  // pixels S is 100 and `extent` is (1, 0.5).
  float S;    // pixels per unit
  V2 extent;  // half size in units
  std::vector<Vec4> px;

  Painter(int width, int height, Color edge) : w(width), h(height) {
    S = static_cast<float>(std::min(w, h));
    extent = V2(w * 0.5f / S, h * 0.5f / S);
    // Clear pixels carry the edge colour, so filtering never pulls in black.
    px.assign(static_cast<size_t>(w) * h, Vec4(Vec3(edge), 0));
  }
  // Samples at the pixel's centre and flips y, as rows run downwards while units run upwards. On a
  // 64 x 64 canvas pixel (0, 0) is at about (-0.492, 0.492).
  V2 At(int x, int y) const { return V2((x + 0.5f - w * 0.5f) / S, (h * 0.5f - (y + 0.5f)) / S); }

  /// Paints where `sdf` < `grow` (units), anti-aliased over one pixel or blurred over `blur` units.
  void Fill(const Sdf& sdf, const Paint& paint, float grow = 0, float alpha = 1, V2 offset = V2(0), float blur = 0) {
    // Most parts cover a small share of the canvas, and every pixel costs a call of the
    // distance function. The distances here never change faster than the point moves, so one
    // sample at a block's middle shows whether the part can reach any pixel of the block; a
    // pixel of slack keeps rounding from leaving out an edge pixel.
    // Likewise a block deep enough inside is fully covered, and its pixels need only the paint.
    const float slack = 1.0f / S;
    // Distances at which a pixel can still get colour (`reach`) and below which it is fully
    // covered (`solid`). With S = 100, no grow and no blur they are 0.015 and -0.015. A full block
    // has a radius of about 0.0495, so it is skipped when its middle is more than 0.0645 outside,
    // and filled without distance calls when it is more than 0.0645 inside.
    const float reach = grow + (blur > 0 ? blur : 0.5f / S) + slack;
    const float solid = grow - (blur > 0 ? blur : 0.5f / S) - slack;
    for (int by = 0; by < h; by += kBlock)
      for (int bx = 0; bx < w; bx += kBlock) {
        // Blocks at the right and bottom edges may be cut short, so the middle and radius are
        // taken from the pixels really present.
        const int x1 = std::min(bx + kBlock, w), y1 = std::min(by + kBlock, h);
        const V2 a = At(bx, by), b = At(x1 - 1, y1 - 1);
        // The offset is subtracted here just as in FillPixel; the two must agree or blocks of a
        // shifted shadow would be dropped wrongly.
        const float mid = sdf((a + b) * 0.5f - offset), radius = glm::length(b - a) * 0.5f;
        if (mid - radius > reach) continue;
        const bool inside = mid + radius < solid;
        for (int y = by; y < y1; ++y)
          for (int x = bx; x < x1; ++x) FillPixel(sdf, paint, x, y, grow, alpha, offset, blur, inside);
      }
  }
  // Works out the coverage of one pixel and blends the paint over it. `inside` is Fill's finding
  // that the whole block is covered, so the distance call can be left out.
  void FillPixel(const Sdf& sdf, const Paint& paint, int x, int y, float grow, float alpha, V2 offset, float blur,
                 bool inside) {
    V2 p = At(x, y) - offset;
    float cov = 1;
    if (!inside) {
      // Distance in pixels from the grown edge, negative inside.
      float d = (sdf(p) - grow) * S;
      if (blur > 0) {
        float b = blur * S;
        // A smooth fall from full coverage at `blur` inside the edge, through one half on it, to
        // none at `blur` outside.
        float t = std::clamp((d + b) / (2 * b), 0.0f, 1.0f);
        cov = 1 - t * t * (3 - 2 * t);
      } else {
        // A linear ramp one pixel wide: a centre on the edge gets 0.5, one half a pixel inside
        // gets 1.
        cov = std::clamp(0.5f - d, 0.0f, 1.0f);
      }
    }
    if (cov <= 0) return;
    // The paint sees the shifted point too, so a gradient travels with its shape.
    Color c = paint(p);
    Over(px[static_cast<size_t>(y) * w + x], Vec3(c), c.a * cov * alpha);
  }
  // Blends straight-alpha colours, so the mix is divided by the resulting alpha. Half-covering a
  // pixel of alpha 0.5 gives alpha 0.75 and a colour two thirds new, one third old. The early
  // return avoids 0 / 0 on a clear pixel and preserves the edge colour stored there.
  static void Over(Vec4& dst, Vec3 rgb, float a) {
    if (a <= 0) return;
    float outA = a + dst.a * (1 - a);
    Vec3 outRgb = (rgb * a + Vec3(dst) * dst.a * (1 - a)) / outA;
    dst = Vec4(outRgb, outA);
  }
  // `tint` multiplies the finished picture, so its alpha fades shadow, outline and parts as one
  // instead of letting the layers show through each other. Adding 0.5 rounds to the nearest byte.
  std::shared_ptr<Bitmap> ToBitmap(Color tint) const {
    auto b = std::make_shared<Bitmap>();
    b->width = w;
    b->height = h;
    b->rgba.resize(px.size() * 4);
    for (size_t i = 0; i < px.size(); ++i) {
      Vec4 c = px[i] * tint;
      for (int k = 0; k < 4; ++k)
        b->rgba[i * 4 + k] = static_cast<uint8_t>(std::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    b->version = NextBitmapVersion();
    return b;
  }
};

// The fallback applies only when the name is absent. A parameter given as 0 is kept, which is how
// a sprite switches off its shadow, for example.
float Param(const Sprite& s, const char* name, float fallback) {
  auto it = s.params.find(name);
  return it == s.params.end() ? fallback : it->second;
}

// --- icons: silhouette first (it gets the shadow and the outline), then the coloured parts

struct Part {
  Sdf sdf;
  Paint paint;
};

struct Icon {
  // Should cover the parts: the outline and shadow are grown from this shape alone, so a part
  // sticking out of it would have neither.
  Sdf silhouette;
  // Painted in order, later parts on top.
  std::vector<Part> parts;
  int primary = 0;  // the part a sprite's colour repaints
};

Icon CoinIcon() {
  Icon ic;
  ic.silhouette = [](V2 p) { return Circle(p, V2(0), 0.42f); };
  ic.parts.push_back({ic.silhouette, Vertical(Rgb(0xFFE066), Rgb(0xF2A900))});
  // Taking the absolute distance to a circle and subtracting a half thickness makes a ring, here
  // from radius 0.305 to 0.355.
  ic.parts.push_back({[](V2 p) { return std::abs(Circle(p, V2(0), 0.33f)) - 0.025f; }, Flat(Rgb(0xC98400))});
  ic.parts.push_back(
      {[](V2 p) { return Star(p, V2(0, -0.01f), 0.2f, 0.45f); }, Vertical(Rgb(0xFFF4C2), Rgb(0xFFB800))});
  // Glint: a crescent of light on the upper left.
  ic.parts.push_back({[](V2 p) { return Cut(Circle(p, V2(0), 0.39f), Circle(p, V2(0.05f, -0.05f), 0.39f)); },
                      Flat(Rgb(0xFFFFFF, 0.55f))});
  return ic;
}

Icon RocketIcon() {
  // Drawn upright, then turned to point at the upper right.
  auto R = [](V2 p) { return Rotate(p, V2(0), 45.0f); };
  // Each part turns the point for itself, so the coordinates below are those of the upright
  // rocket.
  auto body = [R](V2 p) {
    p = R(p);
    return Union(Box(p, V2(0, -0.02f), V2(0.11f, 0.2f), 0.08f),
                 Triangle(p, V2(-0.11f, 0.14f), V2(0.11f, 0.14f), V2(0, 0.4f)) - 0.01f);
  };
  auto fins = [R](V2 p) {
    p = R(p);
    float l = Triangle(p, V2(-0.1f, 0.0f), V2(-0.1f, -0.2f), V2(-0.24f, -0.26f)) - 0.015f;
    float r = Triangle(p, V2(0.1f, 0.0f), V2(0.24f, -0.26f), V2(0.1f, -0.2f)) - 0.015f;
    return Union(l, r);
  };
  auto flame = [R](V2 p) {
    p = R(p);
    return Triangle(p, V2(-0.07f, -0.22f), V2(0.07f, -0.22f), V2(0, -0.42f)) - 0.02f;
  };
  Icon ic;
  ic.silhouette = [=](V2 p) { return Union(Union(body(p), fins(p)), flame(p)); };
  // The gradient runs over canvas height. After the turn the flame's tip is near y = -0.297 and
  // its base near -0.156, so it goes from orange at the tip to about halfway to yellow at the
  // base.
  ic.parts.push_back({flame, Vertical(Rgb(0xFFF176), Rgb(0xFF6D00), -0.3f, 0.0f)});
  // Taken just before the push, so it is the index of the fins, the part pushed next. Adding a
  // part in front keeps it right.
  ic.primary = static_cast<int>(ic.parts.size());
  ic.parts.push_back({fins, Vertical(Rgb(0xFF5252), Rgb(0xB71C1C))});
  // Shaded across the rocket's own width, not the canvas: grey at the left side (x = -0.11), white
  // from x = 0.05 on.
  ic.parts.push_back({body, [R](V2 p) { return Mix(Rgb(0xB0BEC5), Rgb(0xFFFFFF), (R(p).x + 0.11f) / 0.16f); }});
  // The nose is the body's own triangle with everything up to y = 0.17 cut away, so its sides
  // follow the body exactly.
  ic.parts.push_back({[R](V2 p) {
                        p = R(p);
                        return Cut(Triangle(p, V2(-0.11f, 0.14f), V2(0.11f, 0.14f), V2(0, 0.4f)) - 0.01f,
                                   Box(p, V2(0, 0.05f), V2(0.2f, 0.12f), 0));
                      },
                      Vertical(Rgb(0xFF5252), Rgb(0xD32F2F))});
  ic.parts.push_back({[R](V2 p) { return Circle(R(p), V2(0, 0.04f), 0.065f); }, Flat(Rgb(0x263238))});
  ic.parts.push_back(
      {[R](V2 p) { return Circle(R(p), V2(0, 0.04f), 0.045f); }, Vertical(Rgb(0x80D8FF), Rgb(0x0277BD), -0.1f, 0.2f)});
  return ic;
}

// A rocket skin of the shop: the sprite's colour paints the body, its accent the nose, fins
// and trim, and "style" picks the build, so that every skin reads as a different rocket at a
// glance and not only as another colour.
enum class SkinStyle { Classic, Band, Long, Eye, Bomb, Stripes, Shuttle, Firework };

Icon SkinIcon(const Sprite& s) {
  // Fractions are dropped and out-of-range numbers move to the nearest style: 2.7 gives Long, 9
  // gives Firework.
  const auto style = static_cast<SkinStyle>(std::clamp(static_cast<int>(Param(s, "style", 0)), 0, 7));
  // The sprite's alpha is left out here because DrawIcon applies it to the finished icon. An
  // accent with alpha 0 counts as not set and becomes red.
  const Color body(Vec3(s.color), 1);
  const Color accent = s.accent.a > 0 ? Color(Vec3(s.accent), 1) : Rgb(0xFF5252);
  auto R = [](V2 p) { return Rotate(p, V2(0), 45.0f); };
  // Lit from the left like a cylinder, so the body reads round.
  auto round = [R](Color c, float halfWidth) {
    // Darkest at the left edge and brightest from 0.6 of the half width on, since (0.6 + 1) / 1.6
    // = 1. The point is turned first, so the light goes round the rocket whatever its tilt.
    return [=](V2 p) { return Mix(Shade(c, 0.7f), Mix(c, Color(1), 0.2f), (R(p).x + halfWidth) / (1.6f * halfWidth)); };
  };
  auto lit = [](Color c) { return Vertical(Mix(c, Color(1), 0.3f), Shade(c, 0.75f)); };

  // Hull measures for the upright rocket. Nose, fins, flame and trim are placed from them, so a
  // change for one style moves those parts along.
  float half = 0.11f, bottom = -0.22f, top = 0.18f;
  if (style == SkinStyle::Long) half = 0.075f, bottom = -0.28f, top = 0.22f;
  if (style == SkinStyle::Bomb) bottom = -0.2f, top = 0.02f;
  if (style == SkinStyle::Firework) half = 0.1f, bottom = -0.12f, top = 0.18f;
  const float mid = (bottom + top) * 0.5f, len = (top - bottom) * 0.5f;
  auto hull = [=](V2 p) {
    p = R(p);
    // The Long hull is only 0.075 wide to each side, less than the usual corner radius of 0.08, so
    // the radius is capped for Box. The Shuttle uses its full half width and gets round ends.
    const float radius = style == SkinStyle::Shuttle ? half : std::min(0.08f, half);
    return Box(p, V2(0, mid), V2(half, len), radius);
  };
  // The triangular noses start 0.04 below the hull's top, so they overlap its rounded corners and
  // leave no gap.
  auto nose = [=](V2 p) {
    p = R(p);
    if (style == SkinStyle::Bomb) return Circle(p, V2(0, 0.14f), 0.17f);
    if (style == SkinStyle::Shuttle)
      return Triangle(p, V2(-half, top - 0.04f), V2(half, top - 0.04f), V2(0, 0.38f)) - 0.03f;
    return Triangle(p, V2(-half, top - 0.04f), V2(half, top - 0.04f), V2(0, top + 0.24f)) - 0.01f;
  };
  auto fins = [=](V2 p) {
    p = R(p);
    // One wide triangle serves as both wings, with the hull painted over its middle. The Firework
    // has a stick instead of fins, reaching from the hull's bottom at -0.12 down to -0.46.
    if (style == SkinStyle::Shuttle) return Triangle(p, V2(-0.32f, -0.2f), V2(0.32f, -0.2f), V2(0, 0.14f)) - 0.015f;
    if (style == SkinStyle::Firework) return Box(p, V2(0, -0.29f), V2(0.02f, 0.17f), 0.01f);
    const float w = style == SkinStyle::Long ? 0.13f : 0.14f;
    float l = Triangle(p, V2(-half, bottom + 0.22f), V2(-half, bottom + 0.02f), V2(-half - w, bottom - 0.04f)) - 0.015f;
    float r = Triangle(p, V2(half, bottom + 0.22f), V2(half + w, bottom - 0.04f), V2(half, bottom + 0.02f)) - 0.015f;
    float d = Union(l, r);
    // The fourth fin faces us: a stripe down the middle of the tail.
    if (style == SkinStyle::Long) d = Union(d, Box(p, V2(0, bottom + 0.04f), V2(0.018f, 0.1f), 0.01f));
    return d;
  };
  // For the Firework this is a small star of sparks at the lower end of the stick.
  auto flame = [=](V2 p) {
    p = R(p);
    if (style == SkinStyle::Firework) return Star(p, V2(0, -0.44f), 0.07f, 0.45f);
    return Triangle(p, V2(-0.07f, bottom), V2(0.07f, bottom), V2(0, bottom - 0.2f)) - 0.02f;
  };

  Icon ic;
  ic.primary = -1;  // painted from the sprite here, not repainted afterwards
  ic.silhouette = [=](V2 p) { return Union(Union(Union(hull(p), nose(p)), fins(p)), flame(p)); };
  // Order matters: the hull hides the roots of fins and flame, and the nose hides the hull's upper
  // corners.
  ic.parts.push_back({flame, Vertical(Rgb(0xFFF176), Rgb(0xFF6D00), -0.3f, 0.0f)});
  ic.parts.push_back({fins, style == SkinStyle::Firework ? lit(Rgb(0xFFD23F)) : lit(accent)});
  ic.parts.push_back({hull, round(body, half)});
  ic.parts.push_back({nose, style == SkinStyle::Bomb ? Paint(round(accent, 0.17f)) : Paint(lit(accent))});

  // Makes a trim band of half height `h` around `y`, reaching 0.01 past the hull on each side so
  // the hull's edge does not show beside it. Stripes places three, centred at -0.14, -0.02 and
  // 0.10.
  auto band = [=](float y, float h) { return [=](V2 p) { return Box(R(p), V2(0, y), V2(half + 0.01f, h), 0.01f); }; };
  if (style == SkinStyle::Band || style == SkinStyle::Firework) ic.parts.push_back({band(mid, 0.035f), lit(accent)});
  if (style == SkinStyle::Stripes)
    for (int i = 0; i < 3; ++i) ic.parts.push_back({band(bottom + 0.08f + 0.12f * i, 0.025f), lit(accent)});
  if (style == SkinStyle::Eye || style == SkinStyle::Shuttle) {
    const float y = style == SkinStyle::Shuttle ? top - 0.06f : mid + 0.05f;
    ic.parts.push_back({[=](V2 p) { return Circle(R(p), V2(0, y), 0.065f); }, Flat(Rgb(0x263238))});
    ic.parts.push_back({[=](V2 p) { return Circle(R(p), V2(0, y), 0.045f); },
                        Vertical(Rgb(0x80D8FF), Rgb(0x0277BD), y - 0.05f, y + 0.05f)});
  }
  return ic;
}

Icon LockIcon() {
  auto shackle = [](V2 p) {
    // A full ring whose lower half is cut off at y = 0.1, where two straight legs take over. The
    // legs end at -0.1, below the body's top edge at 0.07, and the body is painted later, so their
    // ends stay hidden.
    float ring = std::abs(Circle(p, V2(0, 0.1f), 0.17f)) - 0.045f;
    float upper = Cut(ring, Box(p, V2(0, -0.2f), V2(0.5f, 0.3f), 0));
    float legs = Union(Box(p, V2(-0.17f, 0.0f), V2(0.045f, 0.1f), 0), Box(p, V2(0.17f, 0.0f), V2(0.045f, 0.1f), 0));
    return Union(upper, legs);
  };
  auto body = [](V2 p) { return Box(p, V2(0, -0.15f), V2(0.3f, 0.22f), 0.06f); };
  Icon ic;
  ic.silhouette = [=](V2 p) { return Union(shackle(p), body(p)); };
  ic.parts.push_back({shackle, Vertical(Rgb(0xECEFF1), Rgb(0x90A4AE), 0.0f, 0.3f)});
  ic.primary = static_cast<int>(ic.parts.size());
  ic.parts.push_back({body, Vertical(Rgb(0xFFD54F), Rgb(0xF57F17), -0.37f, 0.07f)});
  ic.parts.push_back({[](V2 p) {
                        return Union(Circle(p, V2(0, -0.1f), 0.055f),
                                     Triangle(p, V2(-0.035f, -0.12f), V2(0.035f, -0.12f), V2(0, -0.26f)));
                      },
                      Flat(Rgb(0x4E342E))});
  return ic;
}

Icon GearIcon() {
  auto gear = [](V2 p) {
    float d = Circle(p, V2(0), 0.29f);
    // One tooth is tested eight times with the point turned in 45 degree steps. The teeth start at
    // radius 0.25, inside the disc of 0.29, so they join it without a seam.
    for (int i = 0; i < 8; ++i) d = Union(d, Box(Rotate(p, V2(0), i * 45.0f), V2(0, 0.33f), V2(0.065f, 0.08f), 0.02f));
    // The hole is part of the silhouette as well, so the outline also runs around its inner edge.
    return Cut(d, Circle(p, V2(0), 0.11f));
  };
  Icon ic;
  ic.silhouette = gear;
  ic.parts.push_back({gear, Vertical(Rgb(0xECEFF1), Rgb(0x78909C))});
  ic.parts.push_back({[](V2 p) { return std::abs(Circle(p, V2(0), 0.2f)) - 0.02f; }, Flat(Rgb(0x90A4AE))});
  return ic;
}

Icon PlayIcon() {
  auto tri = [](V2 p) { return Triangle(p, V2(-0.22f, 0.3f), V2(-0.22f, -0.3f), V2(0.32f, 0)) - 0.05f; };
  Icon ic;
  ic.silhouette = tri;
  ic.parts.push_back({tri, Vertical(Rgb(0xFFFFFF), Rgb(0xCFD8DC))});
  return ic;
}

Icon CameraIcon() {
  auto body = [](V2 p) { return Box(p, V2(-0.08f, 0), V2(0.26f, 0.19f), 0.06f); };
  auto lens = [](V2 p) { return Triangle(p, V2(0.14f, 0.0f), V2(0.42f, 0.17f), V2(0.42f, -0.17f)) - 0.03f; };
  Icon ic;
  ic.silhouette = [=](V2 p) { return Union(body(p), lens(p)); };
  ic.parts.push_back({lens, Vertical(Rgb(0xFF8A80), Rgb(0xD50000))});
  // The body, pushed second, takes the sprite's colour; the lens keeps its own.
  ic.primary = static_cast<int>(ic.parts.size());
  ic.parts.push_back({body, Vertical(Rgb(0xFF5252), Rgb(0xB71C1C))});
  ic.parts.push_back({[](V2 p) { return Triangle(p, V2(-0.15f, 0.1f), V2(-0.15f, -0.1f), V2(0.03f, 0)) - 0.015f; },
                      Flat(Rgb(0xFFFFFF))});
  return ic;
}

Icon CheckIcon() {
  // Both strokes share the point (-0.08, -0.18), so their round ends merge into a smooth corner.
  auto tick = [](V2 p) {
    return Union(Segment(p, V2(-0.27f, 0.02f), V2(-0.08f, -0.18f), 0.075f),
                 Segment(p, V2(-0.08f, -0.18f), V2(0.3f, 0.24f), 0.075f));
  };
  Icon ic;
  ic.silhouette = tick;
  ic.parts.push_back({tick, Vertical(Rgb(0xB9F6CA), Rgb(0x00C853))});
  return ic;
}

Icon StarIcon() {
  auto star = [](V2 p) { return Star(p, V2(0, -0.03f), 0.43f, 0.45f) - 0.02f; };
  Icon ic;
  ic.silhouette = star;
  ic.parts.push_back({star, Vertical(Rgb(0xFFF59D), Rgb(0xFFA000))});
  // A smaller star cut off below y = 0.02, which leaves a pale highlight on the upper points.
  ic.parts.push_back(
      {[](V2 p) { return Cut(Star(p, V2(0, -0.03f), 0.3f, 0.45f), Box(p, V2(0, -0.2f), V2(0.5f, 0.22f), 0)); },
       Flat(Rgb(0xFFFFFF, 0.35f))});
  return ic;
}

Icon CarIcon() {
  auto body = [](V2 p) {
    return Union(Box(p, V2(0, -0.05f), V2(0.42f, 0.11f), 0.07f), Box(p, V2(-0.03f, 0.1f), V2(0.22f, 0.12f), 0.08f));
  };
  auto wheels = [](V2 p) { return Union(Circle(p, V2(-0.24f, -0.17f), 0.1f), Circle(p, V2(0.24f, -0.17f), 0.1f)); };
  Icon ic;
  ic.silhouette = [=](V2 p) { return Union(body(p), wheels(p)); };
  ic.parts.push_back({body, Vertical(Rgb(0x4FC3F7), Rgb(0x01579B), -0.17f, 0.22f)});
  ic.parts.push_back({[](V2 p) {
                        return Union(Box(p, V2(-0.12f, 0.11f), V2(0.08f, 0.07f), 0.03f),
                                     Box(p, V2(0.07f, 0.11f), V2(0.08f, 0.07f), 0.03f));
                      },
                      Vertical(Rgb(0xE1F5FE), Rgb(0x81D4FA), 0.04f, 0.18f)});
  // Painted after the body so that the wheels cover its lower edge.
  ic.parts.push_back({wheels, Flat(Rgb(0x212121))});
  ic.parts.push_back(
      {[](V2 p) { return Union(Circle(p, V2(-0.24f, -0.17f), 0.045f), Circle(p, V2(0.24f, -0.17f), 0.045f)); },
       Flat(Rgb(0xBDBDBD))});
  ic.parts.push_back({[](V2 p) { return Circle(p, V2(0.39f, -0.02f), 0.03f); }, Flat(Rgb(0xFFF59D))});
  return ic;
}

// Ends with a null pointer, at which readers of the list stop. Keep it in step with MakeIcon: this
// list feeds IconNames and the error text, while MakeIcon decides what can be drawn.
const char* const kIconNames[] = {"coin",   "rocket", "skin", "lock", "gear", "play",
                                  "camera", "check",  "star", "car",  nullptr};

// Matches the sprite's text exactly, case included. On an unknown name it returns false and leaves
// `out` untouched.
bool MakeIcon(const Sprite& s, Icon& out) {
  const std::string& name = s.text;
  if (name == "coin") out = CoinIcon();
  else if (name == "skin") out = SkinIcon(s);
  else if (name == "rocket") out = RocketIcon();
  else if (name == "lock") out = LockIcon();
  else if (name == "gear") out = GearIcon();
  else if (name == "play") out = PlayIcon();
  else if (name == "camera") out = CameraIcon();
  else if (name == "check") out = CheckIcon();
  else if (name == "star") out = StarIcon();
  else if (name == "car") out = CarIcon();
  else return false;
  return true;
}

// An outline with alpha 0 means "use the default", so it does not remove an icon's outline;
// "outlineWidth" 0 does.
Color OutlineOr(const Sprite& s, Color fallback) { return s.outline.a > 0 ? s.outline : fallback; }

std::shared_ptr<Bitmap> DrawIcon(const Sprite& s, int w, int h, std::string* error) {
  Icon ic;
  if (!MakeIcon(s, ic)) {
    if (error) {
      *error = "sprite \"" + s.name + "\": unknown icon \"" + s.text + "\"; known:";
      for (const char* const* n = kIconNames; *n; ++n) *error += std::string(" ") + *n;
    }
    return nullptr;
  }
  // White keeps the icon's own colours; any other colour repaints its main part, lit the same
  // way, so one coin or rocket drawing serves every theme.
  bool white = s.color.r > 0.99f && s.color.g > 0.99f && s.color.b > 0.99f;
  // A primary of -1, as SkinIcon sets, opts out: a skin has already used the sprite's colour for
  // its hull.
  if (!white && ic.primary >= 0 && ic.primary < static_cast<int>(ic.parts.size())) {
    Color c(Vec3(s.color), 1);
    ic.parts[ic.primary].paint = Vertical(Mix(c, Color(1), 0.35f), Shade(c, 0.7f));
  }
  Color outline = OutlineOr(s, Rgb(0x1B1B2F));
  Painter pt(w, h, outline);
  // Icon widths are in units, a share of the shorter side: 0.035 on a 128 pixel icon is about 4.5
  // pixels. DrawShape takes its widths in pixels.
  float ow = Param(s, "outlineWidth", 0.035f);
  float shadow = Param(s, "shadow", 0.6f);
  // The shadow grows by the outline width so that it belongs to the outlined shape. At the default
  // 0.6 it shifts by (0.015, -0.03), right and down, with a blur of 0.03.
  if (shadow > 0) pt.Fill(ic.silhouette, Flat(Rgb(0x000000)), ow, 0.45f, V2(0.025f, -0.05f) * shadow, 0.05f * shadow);
  // Fills the whole grown silhouette; the parts then cover the middle and leave the rim visible.
  if (ow > 0) pt.Fill(ic.silhouette, Flat(outline), ow);
  for (const Part& part : ic.parts) pt.Fill(part.sdf, part.paint);
  // Only alpha is applied here, as the sprite's rgb already went into the paint.
  return pt.ToBitmap(Color(1, 1, 1, s.color.a));
}

// rect, rounded, circle, ring: the sprite's colour is the fill.
std::shared_ptr<Bitmap> DrawShape(const Sprite& s, int w, int h) {
  float minSide = static_cast<float>(std::min(w, h));
  // In pixels. With an outline colour set, the default is 6% of the shorter side but at least 2: a
  // side of 64 gives 3.84, a side of 24 gives 2. Without one there is no outline.
  float ow = Param(s, "outlineWidth", s.outline.a > 0 ? std::max(2.0f, minSide * 0.06f) : 0.0f);
  float shadow = Param(s, "shadow", 0) * minSide * 0.2f;  // blur in pixels
  float gradient = Param(s, "gradient", s.kind == "rect" ? 0.0f : 0.22f);
  float gloss = Param(s, "gloss", 0);
  Color fill = s.color;
  // A width given without an outline colour is drawn in the fill colour.
  Color outline = s.outline.a > 0 ? s.outline : fill;
  Painter pt(w, h, ow > 0 ? outline : fill);
  float S = pt.S;
  // The shadow is shifted down by 0.6 of its blur and spreads by the blur itself, 1.6 in total, so
  // its lower end just meets the canvas edge. A "shadow" of 0.5 on a 100 pixel side blurs over 10
  // pixels and needs 16.
  float margin = shadow * 1.6f;
  V2 half = pt.extent - V2((margin + ow) / S);
  Sdf sdf;
  if (s.kind == "rect") {
    sdf = [half](V2 p) { return Box(p, V2(0), half, 0); };
  } else if (s.kind == "rounded") {
    // "radius" is in pixels. Capping it at the smaller half side turns an oversized radius into a
    // capsule.
    float r = std::min(Param(s, "radius", minSide * 0.25f) / S, std::min(half.x, half.y));
    sdf = [half, r](V2 p) { return Box(p, V2(0), half, r); };
  } else if (s.kind == "circle") {
    // Uses the shorter half side, so a wide sprite shows a centred circle, not an ellipse.
    float r = std::min(half.x, half.y);
    sdf = [r](V2 p) { return Circle(p, V2(0), r); };
  } else {  // ring
    float r = std::min(half.x, half.y);
    float t = Param(s, "thickness", minSide * 0.12f) / S;
    // The outer edge is at r and the inner at r - t, so a thicker ring grows inwards and stays on
    // the canvas.
    sdf = [r, t](V2 p) { return std::abs(Circle(p, V2(0), r - t * 0.5f)) - t * 0.5f; };
  }
  if (shadow > 0) pt.Fill(sdf, Flat(Rgb(0x000000)), ow / S, 0.4f, V2(0, -shadow * 0.6f / S), shadow / S);
  // This also covers the shape's inside, so a translucent fill lets the outline colour through.
  if (ow > 0) pt.Fill(sdf, Flat(outline), ow / S);
  float top = half.y, bottom = -half.y;
  // With the default gradient of 0.22 the top is 1.11 times the fill colour and the bottom 0.78
  // times.
  pt.Fill(sdf, Vertical(Shade(fill, 1 + gradient * 0.5f), Shade(fill, 1 - gradient), bottom, top));
  if (gloss > 0) {
    // A soft band of light across the upper half, inset from the edge.
    float inset = std::min(half.x, half.y) * 0.12f;
    // The larger of two distances is their overlap: the shape shrunk by `inset`, and the half
    // above y = 0.
    Sdf band = [sdf, inset](V2 p) { return std::max(sdf(p) + inset, -p.y); };
    pt.Fill(band, Vertical(Color(1, 1, 1, gloss), Color(1, 1, 1, gloss * 0.2f), 0, top));
  }
  return pt.ToBitmap(Color(1));
}

// Title lettering: bold text with a thick outline, a vertical gradient and a soft drop shadow,
// shrunk until it fits the sprite's box.
std::shared_ptr<Bitmap> DrawLettering(const Sprite& s, int w, int h, std::string* error) {
  FontSet& fonts = FontSet::Shared();
  if (!fonts.Usable()) {
    if (error) {
      *error = "sprite \"" + s.name + "\": no font for lettering";
      for (const auto& p : fonts.Problems()) *error += "; " + p;
    }
    return nullptr;
  }
  int size = static_cast<int>(Param(s, "fontSize", h * 0.62f));
  float outlineShare = Param(s, "outlineWidth", 0.09f);  // of the font size
  float shadowShare = Param(s, "shadow", 0.07f);
  TextRequest req;
  req.text = s.text;
  req.align = HAlign::Center;
  req.bold = true;
  req.lineSpacing = 0.95f;
  TextLayoutSize m;
  // Shrinks by about 8% a step (100, 92, 84, 77) until text and shadow room fit. Outline, padding
  // and wrap width follow the size, so lines may break differently at each step. Size 4 is
  // accepted even if the text is too big; what sticks out is then clipped.
  for (;; size = std::max(4, size * 92 / 100)) {
    req.pixelSize = size;
    req.outlinePixels = std::max(1, static_cast<int>(size * outlineShare));
    // Room for the shadow on top of the measured text. Size 100 with the default share gives 16
    // pixels.
    int pad = static_cast<int>(size * shadowShare * 2) + 2;
    req.wrapWidth = std::max(1, w - pad);
    m = fonts.Measure(req);
    if ((m.width + pad <= w && m.height + pad <= h) || size <= 4) break;
  }
  int ol = req.outlinePixels;
  TextRequest solid = req;  // fill and outline as one white shape, for the shadow and the outline
  solid.color = Color(1);
  solid.outlineColor = Color(1);
  auto all = fonts.Render(solid);
  // The same text, size and wrap width, so the lines break alike and the letters line up with
  // `all`. Just the border is missing.
  TextRequest inner = req;
  inner.outlinePixels = 0;
  inner.color = Color(1);
  auto fill = fonts.Render(inner);

  Color outline = OutlineOr(s, Rgb(0x1B1B2F));
  Painter pt(w, h, outline);
  // Rows count downwards here, so subtracting half the shadow's drop lifts the text and keeps
  // letters plus shadow about centred.
  int ox = (w - all->width) / 2, oy = (h - all->height) / 2 - static_cast<int>(size * shadowShare * 0.5f);
  // Reads the alpha byte as 0 to 1 and treats positions outside the bitmap as clear, so callers
  // may sample past its edges.
  auto coverage = [](const std::shared_ptr<Bitmap>& b, int x, int y) -> float {
    if (x < 0 || y < 0 || x >= b->width || y >= b->height) return 0;
    return b->rgba[(static_cast<size_t>(y) * b->width + x) * 4 + 3] / 255.0f;
  };
  int shadowOff = std::max(1, static_cast<int>(size * shadowShare));
  // Size 100 gives an offset of 7 and a blur of 3, sampled at every pixel: 7 x 7 = 49 samples
  // averaged. Larger blurs step over pixels to limit the work.
  int blur = std::max(1, shadowOff / 2);
  // Only pixels the lettering or its blurred shadow can reach are visited: elsewhere every
  // sample is clear and the pixel would be left as it is.
  if (shadowShare > 0) {
    const int sx0 = std::max(0, ox - blur), sx1 = std::min(w, ox + all->width + blur);
    const int sy0 = std::max(0, oy + shadowOff - blur), sy1 = std::min(h, oy + shadowOff + all->height + blur);
    for (int y = sy0; y < sy1; ++y)
      for (int x = sx0; x < sx1; ++x) {
        float acc = 0;
        int n = 0;
        for (int dy = -blur; dy <= blur; dy += std::max(1, blur / 2))
          for (int dx = -blur; dx <= blur; dx += std::max(1, blur / 2)) {
            acc += coverage(all, x - ox - dx, y - oy - shadowOff - dy);
            ++n;
          }
        Painter::Over(pt.px[static_cast<size_t>(y) * w + x], Vec3(0), 0.55f * acc / n);
      }
  }
  Color top = Shade(s.color, 1.25f), bottom = Shade(s.color, 0.8f);
  float inkTop = static_cast<float>(oy), inkH = static_cast<float>(std::max(1, all->height));
  const int ix0 = std::max(0, ox), ix1 = std::min(w, ox + all->width);
  const int iy0 = std::max(0, oy), iy1 = std::min(h, oy + all->height);
  for (int y = iy0; y < iy1; ++y)
    for (int x = ix0; x < ix1; ++x) {
      Vec4& d = pt.px[static_cast<size_t>(y) * w + x];
      // The outlined shape goes down first and the letters are laid over it, leaving the border
      // visible.
      Painter::Over(d, Vec3(outline), coverage(all, x - ox, y - oy) * outline.a);
      // The plain bitmap lacks the border, so it is read `ol` pixels further in.
      float f = coverage(fill, x - ox - ol, y - oy - ol);
      if (f > 0) {
        // Lines repeat the gradient, so stacked titles read as separate lines of lettering.
        float t = std::fmod((y - inkTop) / inkH * std::max(1, m.lines), 1.0f);
        Color c = Mix(top, bottom, t);
        // A thin light edge under the top of each letter.
        if (coverage(fill, x - ox - ol, y - oy - ol - std::max(1, size / 24)) < 0.5f) c = Mix(c, Color(1), 0.45f);
        Painter::Over(d, Vec3(c), f * c.a);
      }
    }
  return pt.ToBitmap(Color(1));
}

std::shared_ptr<Bitmap> DrawPng(const Sprite& s, const std::string& contentDir, std::string* error) {
  std::filesystem::path rel(s.file);
  // The file name comes from content data: keep it inside the content folder.
  bool safe = !s.file.empty() && rel.is_relative();
  // Compared one path component at a time, so "a..b.png" is accepted while "icons/../b.png" is
  // refused.
  for (const auto& part : rel)
    if (part == "..") safe = false;
  if (!safe) {
    if (error) *error = "sprite \"" + s.name + "\": file \"" + s.file + "\" must be a path inside the content folder";
    return nullptr;
  }
  auto b = std::make_shared<Bitmap>();
  std::string err;
  // The picture keeps the size stored in its file; the sprite's width and height do not scale it
  // here.
  if (!LoadImageFile((std::filesystem::path(contentDir) / rel).string(), *b, &err)) {
    if (error) *error = "sprite \"" + s.name + "\": " + err;
    return nullptr;
  }
  return b;
}

// Opaque magenta and white squares, 4 pixels a side, easy to spot on screen.
std::shared_ptr<Bitmap> Placeholder() {
  auto b = std::make_shared<Bitmap>();
  b->width = b->height = 8;
  b->rgba.resize(8 * 8 * 4);
  for (int i = 0; i < 64; ++i) {
    bool on = ((i % 8) / 4 + (i / 8) / 4) % 2 == 0;
    uint8_t* p = &b->rgba[i * 4];
    p[0] = 255;
    p[1] = on ? 0 : 255;
    p[2] = 255;
    p[3] = 255;
  }
  b->version = NextBitmapVersion();
  return b;
}

// Whatever influences the pixels must be part of the key, or a changed sprite would get an old
// bitmap. The separator keeps neighbouring texts apart, so "ab", "c" and "a", "bc" differ. The
// name is left out, so sprites that differ only in name share an entry. The folder counts for
// "png" alone, the one kind that reads it.
std::string Key(const Sprite& s, const std::string& dir) {
  std::ostringstream k;
  k << s.kind << '\x1f' << s.file << '\x1f' << s.text << '\x1f' << s.width << 'x' << s.height << '\x1f' << s.color.r
    << ',' << s.color.g << ',' << s.color.b << ',' << s.color.a << '\x1f' << s.outline.r << ',' << s.outline.g << ','
    << s.outline.b << ',' << s.outline.a << '\x1f' << s.accent.r << ',' << s.accent.g << ',' << s.accent.b << ','
    << s.accent.a;
  for (const auto& [n, v] : s.params) k << '\x1f' << n << '=' << v;
  if (s.kind == "png") k << '\x1f' << dir;
  return k.str();
}

// Holds the bitmap and the error text of its first attempt; the text is empty when drawing
// succeeded.
std::unordered_map<std::string, std::pair<std::shared_ptr<const Bitmap>, std::string>>& Cache() {
  static std::unordered_map<std::string, std::pair<std::shared_ptr<const Bitmap>, std::string>> cache;
  return cache;
}

}  // namespace

const char* const* IconNames() { return kIconNames; }

// Bitmaps still held by callers stay alive through their shared pointers. Clearing is also what
// makes a failed sprite be tried again.
void ClearSpriteCache() { Cache().clear(); }

// Returns a bitmap even on failure, so callers need no null check; `error`, when given, tells the
// cases apart and is emptied on success. A cached result reports the same error again without
// another attempt.
std::shared_ptr<const Bitmap> SpriteBitmap(const Sprite& s, const std::string& contentDir, std::string* error) {
  std::string key = Key(s, contentDir);
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) {
    if (error) *error = it->second.second;
    return it->second.first;
  }
  // Rounds to whole pixels, then limits the range: 63.5 becomes 64, 0 becomes 1 and 5000 becomes
  // 2048.
  int w = std::clamp(static_cast<int>(std::lround(s.width)), 1, kMaxSide);
  int h = std::clamp(static_cast<int>(std::lround(s.height)), 1, kMaxSide);
  std::string err;
  std::shared_ptr<Bitmap> made;
  if (s.kind == "rect" || s.kind == "rounded" || s.kind == "circle" || s.kind == "ring") made = DrawShape(s, w, h);
  else if (s.kind == "icon") made = DrawIcon(s, w, h, &err);
  else if (s.kind == "text") made = DrawLettering(s, w, h, &err);
  else if (s.kind == "png") made = DrawPng(s, contentDir, &err);
  else
    err = "sprite \"" + s.name + "\": unknown kind \"" + s.kind + "\" (rect, rounded, circle, ring, icon, text, png)";
  if (!made) made = Placeholder();
  cache[key] = {made, err};
  if (error) *error = err;
  return made;
}

}  // namespace rc::ui
