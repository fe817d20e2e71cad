// The renderer drawing into a real GL context. Runs without a display through SDL's offscreen
// driver (EGL on Mesa's software rasteriser); skipped only when no context can be made at all.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/frontend/window_host.h"
#include "platform/harness.h"
#include "platform/render.h"
#include "platform/render/render_module.h"
#include "platform/ui/bitmap_io.h"
#include "platform/window.h"

namespace rc {
namespace {

constexpr int kWidth = 180, kHeight = 320;

void UseOffscreenUnlessChosen() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

struct Rgb {
  int r, g, b;
};

// Every case runs on desktop GL 3.3 core and on GLES 3.0, the context phones and browsers give,
// and on GLES 3.0 the way the browser build draws too.
struct Context {
  bool gles;
  bool browserPath;
};

GlDrawOptions BrowserPath() {
  GlDrawOptions o;
  o.instancing = false;
  o.coarseBelowPixels = 16;
  o.earlyDepth = true;
  o.offscreenScene = true;
  return o;
}

class GlRender : public ::testing::TestWithParam<Context> {
 protected:
  void SetUp() override {
    UseOffscreenUnlessChosen();
    harness_ = std::make_unique<Harness>();
    // As the browser's canvas: the scene drawn offscreen is stretched onto a single-sampled
    // screen.
    std::string error;
    if (!host_.Open(Window(!GetParam().browserPath), &error))
      GTEST_SKIP() << "no such GL context can be made here: " << error;
    ASSERT_EQ(!epoxy_is_desktop_gl(), GetParam().gles) << "the context is of the kind asked for";
    render_ = harness_->engine().Module<RenderModule>();
    ASSERT_NE(render_, nullptr);
    int dw = 0, dh = 0;
    host_.DrawableSize(&dw, &dh);
    ASSERT_TRUE(render_->AttachWindow(dw, dh, &error, Options())) << error;
  }
  GlDrawOptions Options() const { return GetParam().browserPath ? BrowserPath() : GlDrawOptions{}; }
  WindowOptions Window(bool multisample) const {
    WindowOptions w;
    w.width = kWidth;
    w.height = kHeight;
    w.hidden = true;
    w.vsync = false;
    w.gles = GetParam().gles;
    w.multisample = multisample;
    return w;
  }
  // The same scene drawn again with other options.
  std::vector<uint8_t> DrawWith(const GlDrawOptions& o) {
    render_->DetachWindow();
    std::string error;
    int dw = 0, dh = 0;
    host_.DrawableSize(&dw, &dh);
    EXPECT_TRUE(render_->AttachWindow(dw, dh, &error, o)) << error;
    return Draw();
  }
  void TearDown() override {
    if (render_) render_->DetachWindow();
    host_.Close();
    harness_.reset();
  }

  Engine& engine() { return harness_->engine(); }

  Camera* MakeCamera(Vec3 pos, Vec3 euler, Color background) {
    GameObject* o = engine().CreateObject("Camera");
    o->SetTag("MainCamera");
    o->SetPosition(pos);
    o->SetEulerAngles(euler);
    auto* c = o->AddComponent<Camera>();
    c->backgroundColor = background;
    return c;
  }

  MeshRenderer* MakeMesh(const std::string& mesh, Vec3 pos, Vec3 scale, MaterialRef mat) {
    GameObject* o = engine().CreateObject(mesh);
    o->SetPosition(pos);
    o->SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->SetMaterial(std::move(mat));
    return r;
  }

  static MaterialRef Mat(Color c, std::string shader = "unlit") {
    auto m = std::make_shared<Material>();
    m->color = c;
    m->shader = std::move(shader);
    return m;
  }

  // Renders one frame and reads it back.
  std::vector<uint8_t> Draw() {
    harness_->Frame();
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(host_.ReadPixels(&px, &w, &h));
    w_ = w;
    h_ = h;
    return px;
  }
  Rgb At(const std::vector<uint8_t>& px, int x, int yFromTop) const {
    size_t i = (static_cast<size_t>(yFromTop) * w_ + x) * 4;
    return {px[i], px[i + 1], px[i + 2]};
  }
  int CountNear(const std::vector<uint8_t>& px, Rgb c, int tol = 12) const {
    int n = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4)
      if (std::abs(px[i] - c.r) <= tol && std::abs(px[i + 1] - c.g) <= tol && std::abs(px[i + 2] - c.b) <= tol) ++n;
    return n;
  }

  std::unique_ptr<Harness> harness_;
  WindowHost host_;
  RenderModule* render_ = nullptr;
  int w_ = 0, h_ = 0;
};

TEST_P(GlRender, DrawCallsDoNotGrowWithTheNumberOfBlocks) {
  auto drawCallsFor = [&](int blocks) {
    // A fresh engine per count; the old one must be gone before the new one becomes current.
    render_->DetachWindow();
    harness_.reset();
    harness_ = std::make_unique<Harness>();
    render_ = engine().Module<RenderModule>();
    std::string error;
    int dw = 0, dh = 0;
    host_.DrawableSize(&dw, &dh);
    EXPECT_TRUE(render_->AttachWindow(dw, dh, &error, Options())) << error;
    MakeCamera({0, 40, -60}, {35, 0, 0}, Colors::black);
    GameObject* sun = engine().CreateObject("Sun");
    sun->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    auto shared = Mat({0.8f, 0.4f, 0.3f, 1}, "lit");
    for (int i = 0; i < blocks; ++i) {
      MeshRenderer* r = MakeMesh("box", {(i % 100) - 50.0f, 0.5f + (i / 1000), ((i / 100) % 10) * 1.0f}, Vec3(0.9f),
                                 shared);
      // Each block painted on its own copy, as broken pieces are: copies must still batch.
      r->GetMaterial()->color = Color((i % 7) / 7.0f, (i % 11) / 11.0f, 0.5f, 1);
    }
    Draw();
    Render::FrameStats s = Render::Stats();
    EXPECT_GE(s.instances, blocks) << "every block is drawn";
    return s.drawCalls;
  };
  int few = drawCallsFor(50);
  int many = drawCallsFor(5000);
  EXPECT_GT(few, 0);
  EXPECT_LE(many, few);
}

// Copies of the mesh with instances from a texture, and the shaders made for one shading, must
// paint what instancing and the general shader paint: a lit, shadowed yard of blocks, more
// spheres than one draw of copies holds, outlines, glass and the sky.
TEST_P(GlRender, EveryWayOfDrawingPaintsTheSamePicture) {
  MakeCamera({0, 14, -22}, {30, 0, 0}, {0.2f, 0.3f, 0.4f, 1});
  GameObject* sun = engine().CreateObject("Sun");
  sun->SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>()->shadows = true;
  MakeMesh("sphere", {0, 0, 40}, Vec3(400), Mat({0.6f, 0.8f, 1, 1}, "sky"));
  MakeMesh("box", {0, -0.5f, 0}, {40, 1, 40}, Mat({0.5f, 0.7f, 0.4f, 1}, "lit"));
  for (int i = 0; i < 700; ++i) {
    // Under 1000 copies of a 425-vertex sphere fit one draw: these take two.
    MeshRenderer* r = MakeMesh("sphere", {(i % 35) * 0.5f - 8.5f, 0.2f, (i / 35) * 0.5f - 3}, Vec3(0.4f),
                               Mat({(i % 5) / 5.0f, (i % 7) / 7.0f, 0.6f, 1}, "lit"));
    if (i % 50 == 0) {
      r->outlineColor = {0.1f, 0.1f, 0.1f, 1};
      r->outlineWidth = 0.05f;
    }
  }
  for (int i = 0; i < 20; ++i)
    MakeMesh("box", {i - 10.0f, 1, 3}, Vec3(0.8f), Mat({0.9f, 0.5f, 0.2f, 1}, i % 2 ? "lit" : "unlit"));
  MakeMesh("box", {0, 1.5f, -4}, {6, 3, 0.2f}, Mat({0.5f, 0.8f, 1, 0.4f}, "lit"));

  const std::vector<uint8_t> instanced = DrawWith(GlDrawOptions{});
  GlDrawOptions copies = BrowserPath();
  copies.coarseBelowPixels = 0;  // coarse meshes are a different picture by design
  for (const GlDrawOptions& o : {copies, [] {
                                   GlDrawOptions e;
                                   e.earlyDepth = true;
                                   return e;
                                 }()}) {
    const std::vector<uint8_t> other = DrawWith(o);
    ASSERT_EQ(other.size(), instanced.size());
    int differ = 0;
    for (size_t i = 0; i < other.size(); ++i)
      if (std::abs(other[i] - instanced[i]) > 2) ++differ;
    EXPECT_EQ(differ, 0) << "instancing " << o.instancing << ", early depth " << o.earlyDepth;
  }
  EXPECT_GT(CountNear(instanced, {0, 0, 0}, 30), 0) << "the outlines show";
}

TEST_P(GlRender, CameraBackgroundFillsTheEmptyView) {
  MakeCamera({0, 0, 0}, {0, 0, 0}, {0.2f, 0.4f, 0.6f, 1});
  auto px = Draw();
  EXPECT_EQ(CountNear(px, {51, 102, 153}, 2), w_ * h_);
}

TEST_P(GlRender, LaterCameraDrawsInsideItsViewportOnly) {
  MakeCamera({0, 0, 0}, {0, 0, 0}, {1, 0, 0, 1});
  Camera* inset = MakeCamera({0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1});
  inset->Owner().SetTag("Untagged");
  inset->depth = 1;
  inset->viewport = {0.5f, 0.5f, 0.5f, 0.5f};
  auto px = Draw();
  Rgb topRight = At(px, w_ * 3 / 4, h_ / 4), bottomLeft = At(px, w_ / 4, h_ * 3 / 4);
  Rgb topLeft = At(px, w_ / 4, h_ / 4);
  EXPECT_GT(topRight.b, 250);
  EXPECT_GT(bottomLeft.r, 250);
  EXPECT_GT(topLeft.r, 250);
  EXPECT_EQ(topLeft.b, 0);
}

TEST_P(GlRender, NarrowerFieldOfViewShowsTheBoxLarger) {
  // A box straight ahead must be seen from outside with back faces culled; a wrong z flip or
  // winding would show nothing (or its inside).
  Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0}, Colors::black);
  MakeMesh("box", {0, 0, 0}, Vec3(1), Mat({1, 1, 0, 1}));
  std::map<float, int> covered;
  for (float fov : {70.0f, 45.0f}) {
    cam->fieldOfView = fov;
    covered[fov] = CountNear(Draw(), {255, 255, 0});
  }
  EXPECT_GT(covered[70], 100);
  EXPECT_GT(covered[45], covered[70] * 2) << "tan(35)/tan(22.5) squared is about 2.4";
}

TEST_P(GlRender, OutlineRimsTheSilhouetteAndLeavesTheFaceAlone) {
  // A white ball on white: without its rim it cannot be seen at all. The rim must show round
  // the edge only; drawn from the front it would paint the whole ball dark.
  MakeCamera({0, 0, -10}, {0, 0, 0}, Colors::white);
  MeshRenderer* ball = MakeMesh("sphere", {0, 0, 0}, Vec3(2), Mat({1, 1, 1, 1}));
  EXPECT_EQ(CountNear(Draw(), {0, 0, 0}, 40), 0);

  ball->outlineColor = Colors::black;
  ball->outlineWidth = 0.15f;
  auto px = Draw();
  EXPECT_GT(CountNear(px, {0, 0, 0}, 40), 100) << "a dark ring round the ball";
  Rgb centre = At(px, w_ / 2, h_ / 2);
  EXPECT_GT(centre.r, 240) << "the ball's face stays its own colour";
  // The ball is 2 wide 10 units ahead: its edge lies about 28 pixels from the centre on this
  // 180-pixel-wide view; the rim sits just outside it.
  int darkAcross = 0;
  for (int x = 0; x < w_; ++x)
    if (At(px, x, h_ / 2).r < 60) ++darkAcross;
  EXPECT_GE(darkAcross, 2) << "both sides of the ball";
  EXPECT_LT(darkAcross, 20) << "a thin rim, not a filled disc";
}

TEST_P(GlRender, ScreenRightIsWorldRightAndUpIsUp) {
  MakeCamera({0, 0, -10}, {0, 0, 0}, Colors::black);
  // 10 units ahead a 60 degree view is 11.5 units tall and 6.5 wide (aspect 9 : 16).
  MakeMesh("box", {1.6f, 0, 0}, Vec3(1), Mat({1, 0, 0, 1}));
  MakeMesh("box", {0, 3, 0}, Vec3(1), Mat({0, 1, 0, 1}));
  auto px = Draw();
  Rgb right = At(px, w_ * 3 / 4, h_ / 2);
  EXPECT_GT(right.r, 200) << "a box to the right shows right of centre";
  Rgb top = At(px, w_ / 2, static_cast<int>(h_ * 0.22f));
  EXPECT_GT(top.g, 200) << "a box above shows above centre";
}

TEST_P(GlRender, LightCastsASoftShadowThatIsNeverBlack) {
  MakeCamera({0, 12, 0}, {90, 0, 0}, Colors::black);
  GameObject* sun = engine().CreateObject("Sun");
  sun->SetEulerAngles({90, 0, 0});  // straight down
  sun->AddComponent<Light>()->shadowStrength = 0.6f;
  MakeMesh("plane", {0, 0, 0}, Vec3(40), Mat({0.8f, 0.8f, 0.8f, 1}, "lit"));
  // A slab above the ground, off to one side, so its shadow is seen beside it.
  MakeMesh("box", {0, 3, 2}, {2, 0.2f, 2}, Mat({0.8f, 0.8f, 0.8f, 1}, "lit"))->castShadows = true;
  auto px = Draw();
  // Looking straight down with the camera's up along +Z: world +Z is up on screen.
  Rgb open = At(px, w_ / 2, h_ * 3 / 4);
  Rgb under = At(px, w_ / 2, h_ / 2 - static_cast<int>(h_ * 0.08f));
  EXPECT_LT(under.r + 20, open.r) << "the ground under the slab is darker";
  EXPECT_GT(under.r, 40) << "ambient light still reaches it";
}

TEST_P(GlRender, OnlyWhatLiesWhollyOutsideTheViewIsLeftOut) {
  // 10 units ahead the view is 6.5 units wide. The first box's centre lies outside its right
  // edge but its near side reaches in; the others cannot show at all.
  MakeCamera({0, 0, -10}, {0, 0, 0}, Colors::black);
  struct Case {
    const char* name;
    Vec3 at;
    Rgb paint;
    bool seen;
  };
  const Case cases[] = {{"across the right edge", {3.55f, 0, 0}, {255, 0, 255}, true},
                        {"beside the view", {5.5f, 0, 0}, {0, 255, 0}, false},
                        {"behind the camera", {0, 0, -15}, {255, 255, 0}, false},
                        {"beyond the far plane", {0, 0, 1200}, {0, 255, 255}, false}};
  for (const Case& c : cases)
    MakeMesh("box", c.at, Vec3(1), Mat({c.paint.r / 255.0f, c.paint.g / 255.0f, c.paint.b / 255.0f, 1}));
  const auto px = Draw();
  const Render::FrameStats s = Render::Stats();
  EXPECT_EQ(s.culled, 3);
  EXPECT_EQ(s.instances, 1);
  for (const Case& c : cases) {
    if (!c.seen) continue;
    int atEdge = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = w_ - 12; x < w_; ++x) {
        const Rgb p = At(px, x, y);
        if (std::abs(p.r - c.paint.r) < 12 && std::abs(p.g - c.paint.g) < 12 && std::abs(p.b - c.paint.b) < 12)
          ++atEdge;
      }
    EXPECT_GT(atEdge, 20) << c.name << ": its inner side shows at the view's edge";
  }
}

TEST_P(GlRender, ACasterOutsideTheViewStillShadowsWhatItShows) {
  Camera* cam = MakeCamera({0, 12, 0}, {90, 0, 0}, Colors::black);
  GameObject* sun = engine().CreateObject("Sun");
  // Down and towards +Z at 45 degrees: a caster 10 units up shades the ground 10 units on.
  sun->SetEulerAngles({45, 0, 0});
  sun->AddComponent<Light>()->shadowStrength = 0.6f;
  MakeMesh("plane", {0, 0, 0}, Vec3(40), Mat({0.8f, 0.8f, 0.8f, 1}, "lit"));
  // Level with the camera's height less two and far behind its lower edge.
  MakeMesh("box", {0, 10, -12}, {4, 0.2f, 4}, Mat({0.8f, 0.8f, 0.8f, 1}, "lit"))->castShadows = true;
  const auto px = Draw();
  const Render::FrameStats s = Render::Stats();
  EXPECT_EQ(s.culled, 1) << "the caster is not in the picture";
  EXPECT_EQ(s.shadowCulled, 0);
  auto red = [&](Vec3 world) {
    const Vec3 p = cam->WorldToScreenPoint(world, Vec2(w_, h_));
    return At(px, static_cast<int>(p.x), h_ - 1 - static_cast<int>(p.y)).r;
  };
  EXPECT_LT(red({0, 0, -2}) + 20, red({0, 0, 4})) << "its shadow falls in the view";
}

TEST_P(GlRender, AShadowFollowsItsCasterAndAStillSceneKeepsItsMap) {
  Camera* cam = MakeCamera({0, 12, 0}, {90, 0, 0}, Colors::black);
  GameObject* sun = engine().CreateObject("Sun");
  // At 45 degrees the shadow of a slab 3 units up lies 3 units on, clear of the slab itself.
  sun->SetEulerAngles({45, 0, 0});
  sun->AddComponent<Light>()->shadowStrength = 0.6f;
  MakeMesh("plane", {0, 0, 0}, Vec3(40), Mat({0.8f, 0.8f, 0.8f, 1}, "lit"));
  MeshRenderer* slab = MakeMesh("box", {0, 3, -3}, {2, 0.2f, 2}, Mat({0.8f, 0.8f, 0.8f, 1}, "lit"));
  slab->castShadows = true;
  auto red = [&](const std::vector<uint8_t>& px, Vec3 world) {
    const Vec3 p = cam->WorldToScreenPoint(world, Vec2(w_, h_));
    return At(px, static_cast<int>(p.x), h_ - 1 - static_cast<int>(p.y)).r;
  };
  const Vec3 first{0, 0, 0}, second{0, 0, 6};
  auto px = Draw();
  EXPECT_GT(Render::Stats().shadowDrawCalls, 0);
  const int lit = red(px, second);
  EXPECT_LT(red(px, first) + 20, lit);

  px = Draw();
  EXPECT_EQ(Render::Stats().shadowDrawCalls, 0) << "nothing moved: the map is kept";
  EXPECT_LT(red(px, first) + 20, lit) << "and still shades";

  slab->Owner().SetPosition({0, 3, 3});
  px = Draw();
  EXPECT_GT(Render::Stats().shadowDrawCalls, 0);
  EXPECT_LT(red(px, second) + 20, red(px, first)) << "the shadow moved with its caster";
}

// The game's sun comes down at 52 degrees from many headings; whatever the heading, a face
// turned up must catch it and a face turned from it must stay the darker one.
TEST_P(GlRender, SunLightsTopFacesFromEveryHeading) {
  Camera* cam = MakeCamera({-12, 13, -12}, {38, 45, 0}, Colors::black);
  GameObject* sunObj = engine().CreateObject("Sun");
  Light* sun = sunObj->AddComponent<Light>();
  const MaterialRef grey = Mat({0.5f, 0.5f, 0.5f, 1}, "lit");
  MeshRenderer* block = MakeMesh("box", {0, 1, 0}, {4, 2, 4}, grey);
  // The slab lies between the camera and the block, beyond the reach of the block's shadow.
  MeshRenderer* slab = MakeMesh("box", {-5, 0.1f, -5}, {3, 0.2f, 3}, grey);

  struct Face {
    const char* name;
    Vec3 centre, normal;
  };
  const Face faces[] = {{"block top", {0, 2, 0}, Dir::up},
                        {"slab top", {-5, 0.2f, -5}, Dir::up},
                        {"block front", {0, 1, -2}, Dir::back},
                        {"block left", {-2, 1, 0}, Dir::left}};
  // Mean red of a 5 x 5 patch round a face's centre, well inside its rim.
  auto brightness = [&](const std::vector<uint8_t>& px, Vec3 world) {
    Vec3 s = cam->WorldToScreenPoint(world, Vec2(w_, h_));
    const int cx = static_cast<int>(s.x), cy = h_ - 1 - static_cast<int>(s.y);
    int sum = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) sum += At(px, std::clamp(cx + dx, 0, w_ - 1), std::clamp(cy + dy, 0, h_ - 1)).r;
    return sum / 25.0f;
  };

  // With the sun dark only the ambient light is left. A top in full shadow clears it by about
  // 30, a lit one by about 65.
  sunObj->SetEulerAngles({52, 145, 0});
  sun->intensity = 0;
  const float ambientTop = brightness(Draw(), faces[0].centre);
  sun->intensity = 0.65f;

  for (bool casts : {false, true}) {
    block->castShadows = slab->castShadows = casts;
    for (float yaw : {0.0f, 35.0f, 90.0f, 145.0f, 200.0f, 270.0f, 325.0f}) {
      sunObj->SetEulerAngles({52, yaw, 0});
      const auto px = Draw();
      const Vec3 toSun = -sun->Direction();
      float lit[4];
      for (int i = 0; i < 4; ++i) lit[i] = brightness(px, faces[i].centre);
      for (int i = 0; i < 2; ++i)
        EXPECT_GT(lit[i], ambientTop + 50) << faces[i].name << " at sun yaw " << yaw << (casts ? ", casting" : "");
      for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) {
          if (glm::dot(faces[a].normal, toSun) < 0.1f || glm::dot(faces[b].normal, toSun) > -0.1f) continue;
          EXPECT_GT(lit[a], lit[b] + 8) << faces[a].name << " faces the sun at yaw " << yaw << ", " << faces[b].name
                                        << " is turned from it" << (casts ? ", casting" : "");
        }
    }
  }
}

TEST_P(GlRender, TransparentObjectBlendsOverWhatIsBehindIt) {
  MakeCamera({0, 0, -10}, {0, 0, 0}, Colors::black);
  MakeMesh("quad", {0, 0, 2}, Vec3(20), Mat({0, 0, 1, 1}));
  MakeMesh("quad", {0, 0, 0}, Vec3(20), Mat({1, 0, 0, 0.5f}));
  Rgb c = At(Draw(), w_ / 2, h_ / 2);
  EXPECT_NEAR(c.r, 128, 4);
  EXPECT_NEAR(c.b, 128, 4);
}

TEST_P(GlRender, FogColourSetByGameCodeTintsDistantSurfaces) {
  MakeCamera({0, 0, 0}, {0, 0, 0}, Colors::black);
  MakeMesh("quad", {0, 0, 300}, Vec3(2000), Mat({1, 0, 0, 1}));
  Render::SetFogEnabled(true);
  Render::SetFogColor({0, 1, 0, 1});
  Rgb c = At(Draw(), w_ / 2, h_ / 2);
  EXPECT_GT(c.g, 240) << "300 units is beyond the default fog end";
  EXPECT_LT(c.r, 15);
}

TEST_P(GlRender, SkyShowsItsGradientWithoutFog) {
  MakeCamera({0, 0, 0}, {0, 0, 0}, Colors::black);
  auto sky = Mat({0, 0, 1, 1}, "sky");
  sky->SetColor("_ColorBot", {1, 1, 0, 1});
  MakeMesh("cylinder", {0, 0, 0}, {100, 20, 100}, sky);
  Render::SetFogEnabled(true);
  Render::SetFogColor({1, 0, 1, 1});
  auto px = Draw();
  Rgb top = At(px, w_ / 2, 2), bottom = At(px, w_ / 2, h_ - 3);
  EXPECT_GT(top.b, top.r) << "the upper sky leans to the top colour";
  EXPECT_GT(bottom.r, bottom.b) << "the lower sky leans to _ColorBot";
  EXPECT_LT(std::abs(top.r - bottom.r) + std::abs(top.b - bottom.b), 600);
  EXPECT_EQ(CountNear(px, {255, 0, 255}, 20), 0) << "no fog on the sky";
}

TEST_P(GlRender, BillboardSpritesFaceTheCameraWhateverTheirObjectDoes) {
  MakeCamera({0, 0, -10}, {0, 0, 0}, Colors::black);
  auto sprite = std::make_shared<Sprite>();
  sprite->name = "TestDisc";
  sprite->kind = "rect";
  sprite->color = {0, 1, 0, 1};
  sprite->width = sprite->height = 32;
  struct Case {
    bool billboard;
    bool seen;
  };
  for (Case c : {Case{true, true}, Case{false, false}}) {
    GameObject* o = engine().CreateObject("Sprite");
    o->SetEulerAngles({0, 90, 0});  // edge-on to the camera
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    r->size = {3, 3};
    r->billboard = c.billboard;
    int green = CountNear(Draw(), {0, 255, 0}, 40);
    if (c.seen) EXPECT_GT(green, 1000) << "a billboard turns to the camera";
    else EXPECT_LT(green, 50) << "a flat sprite seen edge-on all but vanishes";
    Destroy(o);
    harness_->Frame();
  }
}

TEST_P(GlRender, UiQuadsDrawOverTheSceneInScreenPixels) {
  MakeCamera({0, 0, 0}, {0, 0, 0}, Colors::black);
  // Screen pixels of the engine (540 x 960): the left half, bottom quarter.
  ui::Quad q;
  q.min = {0, 0};
  q.max = {270, 240};
  q.color = {1, 1, 1, 1};
  // The UI module rebuilds the list at every frame's end, so draw once more with ours.
  Draw();
  ui::FrameDrawList().Clear();
  ui::FrameDrawList().quads.push_back(q);
  render_->OnRender(engine());
  std::vector<uint8_t> px;
  ASSERT_TRUE(host_.ReadPixels(&px, &w_, &h_));
  ui::FrameDrawList().Clear();
  EXPECT_GT(At(px, w_ / 4, h_ - 5).r, 250);
  EXPECT_LT(At(px, w_ * 3 / 4, h_ - 5).r, 5);
  EXPECT_LT(At(px, w_ / 4, 5).r, 5);
}

// The browser may draw the scene at a fraction of the canvas and stretch it: at full scale that
// route must paint the direct picture, and at any scale the UI keeps the canvas's own pixels.
TEST_P(GlRender, SceneDrawnOffscreenIsStretchedUnderASharpUi) {
  // A single-sampled screen, as the browser's, whatever this context's other cases use.
  render_->DetachWindow();
  host_.Close();
  std::string error;
  ASSERT_TRUE(host_.Open(Window(false), &error)) << error;
  MakeCamera({0, 3, -8}, {15, 0, 0}, {0.1f, 0.1f, 0.3f, 1});
  GameObject* sun = engine().CreateObject("Sun");
  sun->SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>()->shadows = true;
  MakeMesh("box", {0, -0.5f, 0}, {20, 1, 20}, Mat({0.5f, 0.7f, 0.4f, 1}, "lit"));
  MakeMesh("sphere", {1.5f, 1, 0}, Vec3(2), Mat({0.9f, 0.2f, 0.2f, 1}, "lit"));
  MakeMesh("box", {1, 1, -2}, {1.5f, 2, 0.2f}, Mat({0.5f, 0.8f, 1, 0.4f}, "lit"));
  // A white UI panel on the left half, its right edge a pixel boundary of the canvas.
  ui::Quad q;
  q.min = {0, 0};
  q.max = {270, 960};
  q.color = {1, 1, 1, 1};
  auto drawScaled = [&](bool offscreen, float scale) {
    GlDrawOptions o = Options();
    o.offscreenScene = offscreen;
    render_->SetSceneScale(scale);
    DrawWith(o);
    ui::FrameDrawList().Clear();
    ui::FrameDrawList().quads.push_back(q);
    render_->OnRender(engine());
    std::vector<uint8_t> px;
    EXPECT_TRUE(host_.ReadPixels(&px, &w_, &h_));
    ui::FrameDrawList().Clear();
    return px;
  };
  const std::vector<uint8_t> direct = drawScaled(false, 1);
  const std::vector<uint8_t> full = drawScaled(true, 1);
  const std::vector<uint8_t> half = drawScaled(true, 0.5f);
  ASSERT_EQ(full.size(), direct.size());
  ASSERT_EQ(half.size(), direct.size());
  int differ = 0;
  for (size_t i = 0; i < full.size(); ++i)
    if (full[i] != direct[i]) ++differ;
  EXPECT_EQ(differ, 0) << "at full scale the offscreen route paints the direct picture";

  // The UI's edge is as sharp at half scale as on the direct route.
  for (int y : {10, h_ / 2, h_ - 10}) {
    EXPECT_GT(At(half, w_ / 2 - 1, y).r, 250) << y;
    EXPECT_GT(At(half, w_ / 2 - 1, y).b, 250) << y;
    EXPECT_LT(At(half, w_ / 2, y).b, 250) << "the scene begins right at the panel's edge, row " << y;
  }
  // The scene fills the canvas, stretched: the same things where they were, only softer.
  int far = 0, sphereDirect = 0, sphereHalf = 0;
  for (int y = 0; y < h_; ++y)
    for (int x = w_ / 2; x < w_; ++x) {
      Rgb a = At(direct, x, y), b = At(half, x, y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 90) ++far;
      if (a.r > 150 && a.g < 90) ++sphereDirect;
      if (b.r > 150 && b.g < 90) ++sphereHalf;
    }
  EXPECT_GT(sphereDirect, 100) << "the sphere is in view";
  EXPECT_NEAR(sphereHalf, sphereDirect, sphereDirect / 5);
  EXPECT_LT(far, w_ * h_ / 2 / 50) << "only edges differ much";
  EXPECT_GT(far, 0) << "the scene was drawn at half size, not at the canvas's";
}

TEST_P(GlRender, UiBitmapsShowTheirTopRowAtTheTop) {
  MakeCamera({0, 0, 0}, {0, 0, 0}, Colors::black);
  auto bmp = std::make_shared<ui::Bitmap>();
  bmp->width = 1;
  bmp->height = 2;
  bmp->rgba = {255, 0, 0, 255, /* second row */ 0, 0, 255, 255};
  bmp->version = 1;
  ui::Quad q;
  q.min = {0, 0};
  q.max = {540, 960};
  q.bitmap = bmp;
  Draw();
  ui::FrameDrawList().Clear();
  ui::FrameDrawList().quads.push_back(q);
  render_->OnRender(engine());
  std::vector<uint8_t> px;
  ASSERT_TRUE(host_.ReadPixels(&px, &w_, &h_));
  EXPECT_GT(At(px, w_ / 2, 2).r, 250);
  EXPECT_GT(At(px, w_ / 2, h_ - 3).b, 250);

  // New pixels under a new version replace the old texture.
  bmp->rgba = {0, 255, 0, 255, 0, 255, 0, 255};
  bmp->version = 2;
  render_->OnRender(engine());
  ASSERT_TRUE(host_.ReadPixels(&px, &w_, &h_));
  ui::FrameDrawList().Clear();
  EXPECT_GT(At(px, w_ / 2, 2).g, 250);
}

INSTANTIATE_TEST_SUITE_P(Contexts, GlRender,
                         ::testing::Values(Context{false, false}, Context{true, false}, Context{true, true}),
                         [](const ::testing::TestParamInfo<Context>& i) {
                           return std::string(i.param.gles ? "Gles30" : "DesktopGl33") +
                                  (i.param.browserPath ? "BrowserPath" : "");
                         });

bool CanMakeContext(std::string* why) {
  UseOffscreenUnlessChosen();
  WindowHost probe;
  WindowOptions w;
  w.hidden = true;
  w.width = w.height = 16;
  return probe.Open(w, why);
}

TEST(RenderDemo, ScreenshotIsAPictureNotABlank) {
  std::string why;
  if (!CanMakeContext(&why)) GTEST_SKIP() << "no GL context can be made here: " << why;
  Harness h;
  ASSERT_TRUE(h.LoadScene("RenderDemo"));
  ASSERT_TRUE(h.engine().Errors().empty()) << h.engine().Errors().front();
  WindowOptions w;
  w.width = 270;
  w.height = 480;
  w.hidden = true;
  w.screenshotFile = (std::filesystem::path(RUBBLE_TEST_BINARY_DIR) / "render_demo.png").string();
  w.screenshotAfter = 0.5f;
  std::filesystem::remove(w.screenshotFile);
  ASSERT_EQ(RunWindow(h.engine(), w), 0);
  EXPECT_NEAR(h.engine().Now(), 0.5, 1.0 / 60 + 1e-6) << "frames of 1/60 s until half a second";

  ui::Bitmap shot;
  std::string error;
  ASSERT_TRUE(ui::LoadImageFile(w.screenshotFile, shot, &error)) << error;
  ASSERT_GT(shot.width, 0);
  std::map<uint32_t, int> colours;  // in steps of 8 per channel
  for (size_t i = 0; i + 3 < shot.rgba.size(); i += 4)
    ++colours[(shot.rgba[i] >> 3) << 10 | (shot.rgba[i + 1] >> 3) << 5 | (shot.rgba[i + 2] >> 3)];
  int biggest = 0;
  for (auto& [c, n] : colours) biggest = std::max(biggest, n);
  const int pixels = shot.width * shot.height;
  EXPECT_GT(colours.size(), 200u) << "a lit, shaded town has many tones";
  EXPECT_LT(biggest, pixels / 3) << "no colour covers a third of the picture";
}

}  // namespace
}  // namespace rc
