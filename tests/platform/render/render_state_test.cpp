// Rendering state that game code reads and writes headless: materials, cameras, fog, particles
// and the shapes of the built-in meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/harness.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/render/frame_batches.h"
#include "platform/render/meshes.h"
#include "platform/render/render_module.h"
#include "platform/scene.h"
#include "support/content_fixture.h"

namespace rc {
namespace {

using test::ContentFixture;

// Three named materials are on disk before each test body runs. The body then writes its scenes
// and calls Start, and the names in the scenes' material lists resolve to the same objects that
// FindMaterial hands out.
class RenderScene : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    Write("materials/test.json", R"({
      "Red": {"color": [1, 0, 0, 1]},
      "White": {"color": [1, 1, 1, 1]},
      "Sky": {"shader": "sky", "color": [0, 0, 1, 1], "colors": {"_ColorBot": [0.5, 0.7, 1, 1]}}
    })");
  }
};

// GetSharedMaterial hands out the object that A and B both point at, while GetMaterial puts a
// private copy into A's slot first. Game code may therefore recolour the result without touching
// B.
TEST_F(RenderScene, OwnMaterialCopyLeavesEveryoneElsesAlone) {
  Write("scenes/First.json", R"({"objects": [
    {"name": "A", "components": [{"type": "MeshRenderer", "materials": ["Red"]}]},
    {"name": "B", "components": [{"type": "MeshRenderer", "materials": ["Red"]}]}
  ]})");
  Harness& h = Start("First");
  auto* a = h.Get<MeshRenderer>("A");
  auto* b = h.Get<MeshRenderer>("B");
  ASSERT_TRUE(a && b);
  MaterialRef red = FindMaterial("Red");
  ASSERT_EQ(a->GetSharedMaterial(), red);
  ASSERT_EQ(b->GetSharedMaterial(), red);

  MaterialRef own = a->GetMaterial();
  own->color = {0, 0, 1, 1};
  EXPECT_EQ(red->color, Color(1, 0, 0, 1)) << "the shared material keeps its colour";
  EXPECT_EQ(b->GetSharedMaterial()->color, Color(1, 0, 0, 1));
  EXPECT_EQ(a->GetSharedMaterial(), own) << "A now draws with its copy";
  EXPECT_EQ(a->GetMaterial(), own) << "one copy per renderer, not one per call";

  // A shared material put back in the slot is not ours to change: the next request copies it.
  a->SetMaterial(red);
  // Ownership belongs to what is in the slot now, not to the renderer's past. If the slot still
  // counted as owned after SetMaterial(red), the next GetMaterial would return red itself and a
  // colour change would reach B.
  EXPECT_FALSE(a->OwnsMaterial(0));
  MaterialRef again = a->GetMaterial();
  EXPECT_NE(again, red);
  EXPECT_EQ(again->color, Color(1, 0, 0, 1));
}

TEST_F(RenderScene, MaterialListIsCopiedOrReplacedSlotBySlot) {
  Write("scenes/First.json", R"({"objects": [
    {"name": "House", "components": [{"type": "MeshRenderer", "mesh": "house", "materials": ["Red", "White"]}]}
  ]})");
  Harness& h = Start("First");
  auto* r = h.Get<MeshRenderer>("House");
  ASSERT_NE(r, nullptr);
  MaterialRef red = FindMaterial("Red"), white = FindMaterial("White");

  // Fetch the list, replace a slot, write it back: the other slot is untouched.
  std::vector<MaterialRef> list = r->GetSharedMaterials();
  // The fetched list is the caller's to edit: the change to slot 0 goes back to the renderer
  // through SetMaterials.
  list[0] = white;
  r->SetMaterials(list);
  EXPECT_EQ(r->GetSharedMaterials()[0], white);
  EXPECT_EQ(r->GetSharedMaterials()[1], white);

  // Both slots hold white at this point, so red goes back into slot 0 first. Otherwise the check
  // on red's colour below would say nothing about the copies that GetMaterials makes.
  r->SetMaterials({red, white});
  std::vector<MaterialRef> own = r->GetMaterials();
  ASSERT_EQ(own.size(), 2u);
  own[0]->color = {0, 1, 0, 1};
  own[1]->color = {0, 1, 0, 1};
  EXPECT_EQ(red->color, Color(1, 0, 0, 1));
  EXPECT_EQ(white->color, Color(1, 1, 1, 1));
  EXPECT_TRUE(r->OwnsMaterial(0) && r->OwnsMaterial(1));
}

// A renderer with nothing in its slot still answers GetMaterial with a usable white material, and
// that material stays in the slot: GetSharedMaterial returns the same pointer afterwards.
TEST(MeshRendererMaterials, EmptySlotGivesAWhiteMaterialOfItsOwn) {
  Harness h;
  auto* r = CreateObject("Bare")->AddComponent<MeshRenderer>();
  MaterialRef m = r->GetMaterial();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->color, Color(1, 1, 1, 1));
  EXPECT_EQ(r->GetSharedMaterial(), m);
}

TEST_F(RenderScene, SceneDataSetsCameraFogAndSky) {
  Write("scenes/First.json", R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "components": [
      {"type": "Camera", "fieldOfView": 45, "backgroundColor": [0.1, 0.2, 0.3, 1], "farClipPlane": 500}]},
    {"name": "Settings", "components": [
      {"type": "RenderSettings", "fog": true, "fogColor": [0.9, 0.8, 0.7, 1], "fogMode": "exp2", "fogDensity": 0.02}]},
    {"name": "TheSky", "components": [{"type": "MeshRenderer", "mesh": "cylinder", "materials": ["Sky"]}]}
  ]})");
  Write("scenes/Second.json", R"({"objects": [{"name": "Empty"}]})");
  Harness& h = Start("First");
  Camera* cam = Camera::Main();
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 45);
  EXPECT_EQ(cam->backgroundColor, Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_FLOAT_EQ(cam->farClipPlane, 500);
  EXPECT_TRUE(Render::Settings().enabled);
  // The scene's word "exp2" is stored as the number 2. The fallback test below reads 0 for linear.
  EXPECT_EQ(Render::Settings().mode, 2);
  EXPECT_EQ(Render::FogColor(), Color(0.9f, 0.8f, 0.7f, 1));
  EXPECT_EQ(h.Get<MeshRenderer>("TheSky")->GetSharedMaterial()->GetColor("_ColorBot"), Color(0.5f, 0.7f, 1, 1));

  // What a sky chooser does at the start of a level.
  Render::SetFogColor({0.2f, 0.4f, 0.6f, 1});
  EXPECT_EQ(Render::FogColor(), Color(0.2f, 0.4f, 0.6f, 1));

  // The next scene has no settings of its own: no fog carried over.
  ASSERT_TRUE(h.LoadScene("Second"));
  EXPECT_FALSE(Render::Settings().enabled);
  EXPECT_EQ(Camera::Main(), nullptr);
}

// A bad fog word does not stop the scene from loading. It leaves one error that quotes the word,
// and the mode is set to 0.
TEST_F(RenderScene, UnknownFogModeIsReportedAndFallsBackToLinear) {
  Write("scenes/First.json", R"({"objects": [
    {"name": "Settings", "components": [{"type": "RenderSettings", "fog": true, "fogMode": "thick"}]}
  ]})");
  Harness& h = Start("First");
  // The count is asserted, not just expected, because the next line reads the first error and
  // would index an empty list if none had been reported.
  ASSERT_EQ(h.engine().Errors().size(), 1u);
  EXPECT_NE(h.engine().Errors()[0].find("thick"), std::string::npos);
  EXPECT_EQ(Render::Settings().mode, 0);
}

// --- cameras

class CameraMath : public ::testing::Test {
 protected:
  Camera* Make(Vec3 pos, Vec3 euler, float fov = 60) {
    GameObject* o = CreateObject("Cam");
    o->SetPosition(pos);
    o->SetEulerAngles(euler);
    auto* c = o->AddComponent<Camera>();
    c->fieldOfView = fov;
    return c;
  }
  Harness h_;
  // A portrait screen whose centre is (270, 480), the two figures that the tests below compare
  // with or subtract.
  const Vec2 screen_{540, 960};
};

// Each case puts a camera at the origin, turns it and asks on which side of the screen centre a
// point lands. With the default 60-degree view, the point (0, 3, 10) lands 480 * 3 / (10 * tan 30)
// = 249 pixels above the middle, at y = 729.
TEST_F(CameraMath, WorldPointsLandWhereTheViewShowsThem) {
  struct Case {
    const char* what;
    Vec3 euler, point;
    int sx, sy;  // -1 left/below centre, 0 at centre, 1 right/above
  };
  const Case cases[] = {
      {"straight ahead", {0, 0, 0}, {0, 0, 10}, 0, 0},
      {"to the right", {0, 0, 0}, {3, 0, 10}, 1, 0},
      {"above", {0, 0, 0}, {0, 3, 10}, 0, 1},
      {"left and below", {0, 0, 0}, {-2, -2, 10}, -1, -1},
      {"turned right (yaw 90) looks along +X", {0, 90, 0}, {10, 0, 0}, 0, 0},
      {"turned right, +Z is now on the left", {0, 90, 0}, {10, 0, 3}, -1, 0},
      {"pitched down 90 looks at the ground", {90, 0, 0}, {0, -10, 0}, 0, 0},
      {"pitched down, +Z is up the screen", {90, 0, 0}, {0, -10, 3}, 0, 1},
  };
  for (const Case& c : cases) {
    Camera* cam = Make({0, 0, 0}, c.euler);
    Vec3 s = cam->WorldToScreenPoint(c.point, screen_);
    // Less than one pixel off the middle counts as centred, since a 90-degree turn leaves small
    // rounding errors in the coordinates.
    auto side = [](float v, float mid) { return std::abs(v - mid) < 1 ? 0 : (v > mid ? 1 : -1); };
    EXPECT_EQ(side(s.x, 270), c.sx) << c.what << " x=" << s.x;
    EXPECT_EQ(side(s.y, 480), c.sy) << c.what << " y=" << s.y;
    EXPECT_GT(s.z, 0) << c.what;
    // Each case has a camera of its own. The frame after Destroy lets the engine deal with the
    // removal before the next camera is made.
    Destroy(&cam->Owner());
    h_.Frame();
  }
}

// The field of view is the vertical angle, so an offset from the centre scales with 1 / tan(half
// the angle). At depth 10 a point 2 up lies 480 * 0.2 / tan 35 = 137 pixels above the middle, and
// at 45 degrees 480 * 0.2 / tan 22.5 = 232, a ratio of 1.69.
TEST_F(CameraMath, NarrowFieldOfViewMagnifiesAndBehindIsNegative) {
  Camera* cam = Make({0, 0, 0}, {0, 0, 0}, 70);
  const Vec3 p(0, 2, 10);
  float wide = cam->WorldToScreenPoint(p, screen_).y - 480;
  cam->fieldOfView = 45;
  float narrow = cam->WorldToScreenPoint(p, screen_).y - 480;
  EXPECT_NEAR(narrow / wide, std::tan(glm::radians(35.0f)) / std::tan(glm::radians(22.5f)), 1e-3);
  // The z of the result is the depth along the view in world units, not a value from 0 to 1. Its
  // sign tells a caller that a point lies behind the camera, where x and y alone would not.
  EXPECT_FLOAT_EQ(cam->WorldToScreenPoint(p, screen_).z, 10);
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}, screen_).z, 0);
}

TEST_F(CameraMath, MainIsTheTaggedCameraWhileItIsEnabled) {
  Camera* low = Make({0, 0, 0}, {0, 0, 0});
  low->depth = -5;
  Camera* tagged = Make({0, 0, 0}, {0, 0, 0});
  // The depth is higher than the other camera's -5, so this one loses on depth and can win by its
  // tag alone.
  tagged->depth = 3;
  EXPECT_EQ(Camera::Main(), low) << "untagged: the lowest depth";
  tagged->Owner().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(), tagged);
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), low);
  // The component is switched on again before its object is switched off, so that the second
  // fallback to the other camera comes from the inactive object and from nothing else.
  tagged->SetEnabled(true);
  tagged->Owner().SetActive(false);
  EXPECT_EQ(Camera::Main(), low);
}

// --- particles

class Particles : public ::testing::Test {
 protected:
  // The system is returned without being played, so a test can set its fields first and then
  // choose between Play, which follows burst, delay and rate, and Emit, which adds particles
  // directly.
  ParticleSystem* Make(Vec3 at = Vec3(0)) {
    GameObject* o = CreateObject("Fx");
    o->SetPosition(at);
    return o->AddComponent<ParticleSystem>();
  }
  Harness h_;
};

// Play throws the burst at once, before a frame has run. Lifetimes vary between 70 % and 100 % of
// the setting, here 0.35 to 0.5 s: after 0.2 s none has ended, and after 0.6 s all have.
TEST_F(Particles, BurstLivesItsLifetimeThenIsGone) {
  ParticleSystem* ps = Make({1, 2, 3});
  ps->burstCount = 40;
  ps->lifetime = 0.5f;
  ps->Play();
  EXPECT_EQ(ps->ParticleCount(), 40);
  for (const auto& p : ps->Particles()) EXPECT_EQ(p.position, Vec3(1, 2, 3));
  h_.Seconds(0.2f);
  EXPECT_EQ(ps->ParticleCount(), 40) << "none lives less than 70 % of its lifetime";
  for (const auto& p : ps->Particles()) EXPECT_GT(Distance(p.position, Vec3(1, 2, 3)), 0);
  h_.Seconds(0.4f);
  EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(Particles, EmissionRespectsRateDurationAndCap) {
  ParticleSystem* ps = Make();
  ps->burstCount = 0;
  ps->rate = 30;
  // The shortest life is then 7 s, well past the 2 s that are played, so the count is the number
  // emitted with no deaths taken off. The tolerance of 2 leaves room for how the rate falls on
  // whole frames.
  ps->lifetime = 10;
  ps->duration = 1;
  ps->Play();
  h_.Seconds(2);
  EXPECT_FALSE(ps->IsPlaying()) << "stops after its duration";
  EXPECT_NEAR(ps->ParticleCount(), 30, 2) << "30 per second for one second";

  // About 30 particles are still alive here, so Emit(100) has room for some 20 more. The cap
  // limits the living total, not the size of one request, and the rest are dropped.
  ps->maxParticles = 50;
  ps->Emit(100);
  EXPECT_EQ(ps->ParticleCount(), 50);
  ps->Clear();
  EXPECT_EQ(ps->ParticleCount(), 0);
}

// With speed and drag at zero, gravity is the one thing that moves the particle: after 1 s it
// falls at 10 units a second and has dropped about 5. Its life is 1.4 to 2 s, so it is 50 to 71 %
// through it and its alpha lies between 0.5 and 0.29, inside the limits checked below.
TEST_F(Particles, GravityPullsDownAndColourFadesOverLife) {
  ParticleSystem* ps = Make();
  ps->speed = 0;
  ps->drag = 0;
  ps->gravity = 10;
  ps->lifetime = 2;
  ps->startColor = {1, 1, 1, 1};
  ps->endColor = {1, 1, 1, 0};
  ps->Emit(1);
  ps->Simulate(1);
  ASSERT_EQ(ps->ParticleCount(), 1);
  const auto& p = ps->Particles()[0];
  EXPECT_NEAR(p.velocity.y, -10, 1e-4);
  EXPECT_LT(p.position.y, -4);
  EXPECT_LT(ps->ColorAt(p).a, 0.8f);
  EXPECT_GT(ps->ColorAt(p).a, 0.2f);
}

// The times add up to 0.2, 0.3 and 0.8 s against a delay of 0.25 s. The last count shows both that
// the burst is not repeated and that its particles are still alive, so it also leans on the
// default lifetime outlasting about 0.55 s.
TEST_F(Particles, ADelayedBurstWaitsItsTurn) {
  ParticleSystem* ps = Make();
  ps->burstCount = 12;
  ps->startDelay = 0.25f;
  ps->Play();
  EXPECT_EQ(ps->ParticleCount(), 0);
  h_.Seconds(0.2f);
  EXPECT_EQ(ps->ParticleCount(), 0) << "burst before its delay";
  h_.Seconds(0.1f);
  EXPECT_EQ(ps->ParticleCount(), 12);
  h_.Seconds(0.5f);
  EXPECT_EQ(ps->ParticleCount(), 12) << "a delayed burst comes once";
}

TEST_F(Particles, AFlatBurstRollsAlongTheGroundAtFullSpeed) {
  ParticleSystem* ps = Make();
  // Two hundred random directions include some that are nearly vertical, and these are the ones at
  // risk. If the flattening merely dropped y, a direction of (0.6, 0.8, 0) at speed 5 would be
  // left with a speed of 3, under the minimum of 4.
  ps->burstCount = 200;
  ps->speed = 10;
  ps->verticalSpread = 0;
  ps->Play();
  for (const auto& p : ps->Particles()) {
    EXPECT_NEAR(p.velocity.y, 0, 1e-5f);
    // Start speeds run from 40 % to all of `speed`; flattening must not shorten them.
    EXPECT_GE(glm::length(p.velocity), 4 - 1e-3f);
  }
}

TEST(ParticleReplay, SameSceneThrowsTheSameSparksAndLeavesTheGameRandomAlone) {
  // Each run has its own Harness, which is gone when the lambda returns, so the positions are
  // copied out rather than pointed to.
  auto run = [] {
    Harness h;
    CreateObject("Before");
    auto* ps = CreateObject("Fx")->AddComponent<ParticleSystem>();
    ps->burstCount = 5;
    ps->Play();
    h.Frames(10);
    std::vector<Vec3> out;
    for (const auto& p : ps->Particles()) out.push_back(p.position);
    // The game's next random number travels as the last element. Comparing the two lists then
    // covers both the sparks and the state in which they left the game's generator.
    out.push_back(Vec3(Random::Value(), 0, 0));
    return out;
  };
  auto first = run();
  auto second = run();
  EXPECT_EQ(first, second);
  // No particles exist in this harness, so its first random number is the undisturbed one. The
  // earlier run drew the same number after a burst and ten frames, so neither had used one up.
  Harness fresh;
  EXPECT_EQ(first.back().x, Random::Value()) << "particles draw from their own numbers";
}

// --- meshes

// Batches are built without GL, so the draw order they promise is checked here directly.
struct NoTextures : render::TextureSource {
  uint32_t ForMaterial(const Material&) override { return 0; }
  // Both calls answer texture 0, so textures cannot split a batch in these tests. The shape is an
  // output of the call and has to be written as well.
  uint32_t ForSprite(const Sprite&, int* shape) override {
    *shape = 0;
    return 0;
  }
};

// Opaque things are grouped by kind in whatever order suits, but see-through ones must be blended
// from the farthest to the nearest. They are sorted by depth first, and only neighbours in that
// order can share a draw.
TEST(FrameBatches, SolidsShareABatchAndSeeThroughThingsComeFarthestFirst) {
  Harness h;
  auto solid = std::make_shared<Material>();
  auto glass = std::make_shared<Material>();
  // The alpha of 0.4 is what sends this material to the sorted list. The shader is the same
  // default that the solid one uses.
  glass->color = {0.5f, 0.8f, 1, 0.4f};
  auto add = [&](const char* name, Vec3 at, MaterialRef m) {
    GameObject* o = h.engine().CreateObject(name);
    o->SetPosition(at);
    o->AddComponent<MeshRenderer>()->SetMaterial(std::move(m));
  };
  add("Near block", {0, 0, 2}, solid);
  add("Near glass", {0, 0, 3}, glass);
  add("Far glass", {0, 0, 30}, glass);
  add("Far block", {0, 0, 40}, solid);
  add("Middle glass", {0, 0, 10}, glass);
  // Another material of the same kind: colour travels per instance, so it joins the glass run.
  add("Mid glass copy", {0, 0, 20}, std::make_shared<Material>(*glass));

  render::FrameBatches batches;
  NoTextures none;
  const render::ViewBasis view{{0, 0, 0}, Dir::right, Dir::up, Dir::forward};
  batches.Build(*h.engine().Module<RenderModule>(), view, none);

  ASSERT_EQ(batches.Opaque().size(), 1u) << "two blocks of one kind are one draw";
  EXPECT_EQ(batches.Opaque()[0].instances.size(), 2u);
  std::vector<float> depths;
  size_t sortedInstances = 0;
  // A run does not hold instances itself: it is a range, first and count, in the shared
  // Instances() array. The fourth column of a model matrix is its translation, so model[3].z is
  // the object's z.
  for (const render::Run& r : batches.Sorted()) {
    sortedInstances += r.count;
    for (size_t i = r.first; i < r.first + r.count; ++i) depths.push_back(batches.Instances()[i].model[3].z);
  }
  EXPECT_EQ(depths, (std::vector<float>{30, 20, 10, 3}));
  EXPECT_EQ(batches.Sorted().size(), 1u) << "neighbours in the order with one key are one draw";
  // The shared array holds the opaque instances too: 2 blocks and 4 glass ones make 6.
  EXPECT_EQ(batches.Instances().size(), 2 + sortedInstances);

  // Looking the other way turns the order round.
  const render::ViewBasis back{{0, 0, 50}, Dir::left, Dir::up, Dir::back};
  batches.Build(*h.engine().Module<RenderModule>(), back, none);
  depths.clear();
  for (const render::Run& r : batches.Sorted())
    for (size_t i = r.first; i < r.first + r.count; ++i) depths.push_back(batches.Instances()[i].model[3].z);
  EXPECT_EQ(depths, (std::vector<float>{3, 10, 20, 30}));
}

TEST(FrameBatches, RoundMeshesSmallOnScreenAreDrawnCoarse) {
  // 100 pixels a unit at distance 1, coarse under a 16-pixel radius and coarsest under 7.2.
  // The bounding sphere of a unit sphere's bounds has a radius of 0.87, a capsule's 1.22.
  struct Case {
    const char* mesh;
    Vec3 at;
    float scale;
    int coarse;
  };
  const Case cases[] = {
      {"sphere", {0, 0, 10}, 1, 1},   // 8.7 px
      {"sphere", {0, 0, 15}, 1, 2},   // 5.8 px
      {"sphere", {0, 0, 2}, 1, 0},    // 43 px
      {"sphere", {0, 0, 40}, 20, 0},  // 43 px: large however far
      {"capsule", {0, 0, 30}, 1, 2},  // 4 px: a figure in the distance
      {"capsule", {0, 0, 12}, 1, 1},  // 10 px
      {"sphere", {0, 0, -10}, 1, 0},  // behind the camera
      {"box", {0, 0, 100}, 1, 0},     // no coarse form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mesh) + " at " + std::to_string(c.at.z) + " scaled " + std::to_string(c.scale));
    Harness h;
    GameObject* o = h.engine().CreateObject(c.mesh);
    o->SetPosition(c.at);
    o->SetLocalScale(Vec3(c.scale));
    o->AddComponent<MeshRenderer>()->mesh = c.mesh;
    render::FrameBatches batches;
    NoTextures none;
    // The last two values are the pixels a unit covers at distance 1 and the radius in pixels
    // below which a coarse mesh is used.
    render::ViewBasis view{{0, 0, 0}, Dir::right, Dir::up, Dir::forward, 100, 16};
    batches.Build(*h.engine().Module<RenderModule>(), view, none);
    ASSERT_EQ(batches.Opaque().size(), 1u);
    EXPECT_EQ(static_cast<int>(batches.Opaque()[0].key.coarse), c.coarse);
    // No radius is below 0, so this threshold turns the coarse meshes off.
    view.coarseBelowPixels = 0;
    batches.Build(*h.engine().Module<RenderModule>(), view, none);
    // Batches are kept from frame to frame (emptied): the drawn one is the one with the sphere.
    for (const render::Batch& b : batches.Opaque())
      if (b.key.coarse) {
        EXPECT_TRUE(b.instances.empty()) << "0 keeps full detail";
      }
  }
}

// The side planes stand at 45 degrees, so a centre at (x, 0, 10) lies (x - 10) / 1.414 outside:
// 0.35 for x = 10.5 and 1.41 for x = 12. A thing is left out once that exceeds its radius. A rim
// of 0.2 widens the sphere enough to reach in from 0.92, but not from 1.41.
TEST(FrameBatches, WhatLiesWhollyOutsideTheViewIsLeftOut) {
  // A 90-degree square view from the origin along +Z: 10 units ahead it reaches 10 to each
  // side. A unit box's bounding sphere has a radius of 0.87.
  struct Case {
    const char* name;
    const char* shader;  // "glass": see-through, "sprite": a billboard sprite
    Vec3 at;
    float rim;
    int drawn;  // instances in the scene's batches
  };
  const Case cases[] = {
      {"box ahead", "lit", {0, 0, 10}, 0, 1},
      {"box across the edge", "lit", {10.5f, 0, 10}, 0, 1},  // its centre outside, 0.35 past
      {"box beside", "lit", {12, 0, 10}, 0, 0},              // 1.41 past
      {"box behind", "lit", {0, 0, -3}, 0, 0},
      {"rim reaching in", "lit", {11.3f, 0, 10}, 0.2f, 1},  // 0.92 past: the rim only
      {"rim beside", "lit", {12, 0, 10}, 0.2f, 0},
      {"sky behind", "sky", {0, 0, -20}, 0, 1},
      {"glass beside", "glass", {12, 0, 10}, 0, 0},
      {"glass ahead", "glass", {0, 0, 10}, 0, 1},
      {"sprite beside", "sprite", {12, 0, 10}, 0, 0},
      {"sprite across the edge", "sprite", {10.5f, 0, 10}, 0, 1},
  };
  // glm's perspective looks along -Z while this world looks along +Z, so z is mirrored before
  // projecting. Without the scale, the frustum would keep what is behind the camera.
  const Mat4 viewProj = glm::perspective(glm::radians(90.0f), 1.0f, 0.3f, 100.0f) * glm::scale(Mat4(1), {1, 1, -1});
  const render::Frustum frustum = render::Frustum::FromViewProj(viewProj);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    GameObject* o = h.engine().CreateObject(c.name);
    o->SetPosition(c.at);
    const std::string shader = c.shader;
    if (shader == "sprite") {
      auto sprite = std::make_shared<Sprite>();
      sprite->name = "Card";
      o->AddComponent<SpriteRenderer>()->sprite = sprite;
    } else {
      auto m = std::make_shared<Material>();
      // Glass is not a shader name here. It stands for the default shader with an alpha below 1,
      // while the other words are set as the shader itself.
      if (shader == "glass") m->color.a = 0.5f;
      else m->shader = shader;
      auto* r = o->AddComponent<MeshRenderer>();
      r->SetMaterial(m);
      r->outlineWidth = c.rim;
      r->outlineColor = Colors::black;
    }
    h.Frame();
    render::FrameBatches batches;
    NoTextures none;
    render::ViewBasis view{{0, 0, 0}, Dir::right, Dir::up, Dir::forward};
    // The view holds a plain pointer, so the frustum has to stay alive until Build is done.
    view.frustum = &frustum;
    batches.Build(*h.engine().Module<RenderModule>(), view, none);
    EXPECT_EQ(static_cast<int>(batches.Instances().size()), c.drawn);
    // With the rim reaching in, there are 2 parts and 1 is drawn, so 1 counts as culled: the body
    // goes and its rim stays. The sky is 1 part and is drawn although it lies behind the camera.
    const int parts = c.rim > 0 ? 2 : 1;  // the body and its rim are counted apart
    EXPECT_EQ(batches.CulledFromView(), parts - c.drawn);
    view.frustum = nullptr;
    batches.Build(*h.engine().Module<RenderModule>(), view, none);
    EXPECT_EQ(static_cast<int>(batches.Instances().size()), parts) << "without a frustum everything is drawn";
  }
}

// Casters are tested against the shadow box and not against the camera's view, because something
// out of sight can still throw a shadow into it.
TEST(FrameBatches, ShadowCastersAreThoseInTheShadowBoxWhereverTheCameraLooks) {
  Harness h;
  auto add = [&](Vec3 at, bool casts, float alpha) {
    GameObject* o = h.engine().CreateObject("Block");
    o->SetPosition(at);
    auto m = std::make_shared<Material>();
    m->color.a = alpha;
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetMaterial(m);
    r->castShadows = casts;
  };
  add({0, 0, 0}, true, 1);     // in the box, behind the camera below
  add({4, 0, 0}, true, 1);     // across the box's side
  add({7, 0, 0}, true, 1);     // outside it
  add({0, 0, 1}, false, 1);    // casts nothing
  add({0, 0, 2}, true, 0.5f);  // see-through things cast nothing
  h.Frame();
  // The box reaches 4 units from the origin along each axis. The block at x = 4 has its centre on
  // the side and reaches in, while the one at x = 7 is 3 past it, more than its radius of 0.87.
  const render::Frustum box = render::Frustum::FromViewProj(glm::ortho(-4.0f, 4.0f, -4.0f, 4.0f, -4.0f, 4.0f));
  // A view from beyond them that looks away.
  const render::Frustum view = render::Frustum::FromViewProj(glm::perspective(glm::radians(60.0f), 1.0f, 0.3f, 100.0f) *
                                                             glm::scale(Mat4(1), {1, 1, -1}) *
                                                             glm::translate(Mat4(1), {0, 0, -50}));
  render::FrameBatches batches;
  NoTextures none;
  // The position has to agree with the frustum above, whose translation by -50 puts the eye at z =
  // 50. The blocks lie at z = 0 to 2, so all five are behind it.
  render::ViewBasis basis{{0, 0, 50}, Dir::right, Dir::up, Dir::forward};
  basis.frustum = &view;
  basis.shadowBox = &box;
  batches.Build(*h.engine().Module<RenderModule>(), basis, none);
  EXPECT_EQ(batches.CulledFromView(), 5);
  std::vector<float> casters;
  for (const render::Batch& b : batches.Shadow())
    for (const render::Instance& i : b.instances) casters.push_back(i.model[3].x);
  // The block that casts nothing and the see-through one also stand at x = 0, so letting either in
  // would add another 0 to this list.
  EXPECT_EQ(casters, (std::vector<float>{0, 4}));
  // This counts the block at x = 7 alone. The two that cast no shadow are passed over without
  // being counted as culled.
  EXPECT_EQ(batches.CulledFromShadow(), 1);
  // Shadow instances sit at the end of the shared array, from ShadowFirst() on.
  EXPECT_EQ(batches.Instances().size() - batches.ShadowFirst(), 2u);

  basis.shadowBox = nullptr;
  batches.Build(*h.engine().Module<RenderModule>(), basis, none);
  for (const render::Batch& b : batches.Shadow()) EXPECT_TRUE(b.instances.empty()) << "no shadow map, no casters";
}

TEST(BuiltinMeshes, EveryMeshIsWellFormedAndSized) {
  using render::MeshKind;
  // The bounds hold for the coarse forms too, so an object keeps its size when it switches to a
  // simpler mesh. The slots are the material slots, one per sub-mesh.
  struct Case {
    MeshKind kind;
    size_t slots;
    Vec3 min, max;
  };
  const Case cases[] = {
      {MeshKind::Box, 1, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {MeshKind::Sphere, 1, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {MeshKind::Cylinder, 1, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {MeshKind::Capsule, 1, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {MeshKind::Plane, 1, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
      {MeshKind::Quad, 1, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
      {MeshKind::Cone, 1, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {MeshKind::House, 2, {-0.56f, -0.5f, -0.56f}, {0.56f, 0.88f, 0.56f}},
      {MeshKind::Tree, 2, {-0.6f, 0, -0.6f}, {0.6f, 2, 0.6f}},
      {MeshKind::Disc, 1, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
      {MeshKind::Ring, 1, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
  };
  for (const Case& c : cases)
    for (int coarse = 0; coarse <= render::kCoarsestStep; ++coarse) {
      const render::MeshData& m = render::CoarseMesh(c.kind, coarse);
      // Kind and step are packed into one number for the failure message: kind 3 at step 2 shows
      // as 32.
      SCOPED_TRACE(static_cast<int>(c.kind) * 10 + coarse);
      if (coarse > 0 && render::HasCoarseMesh(c.kind)) {
        // Index counts stand in for triangles, three to each. If the step before has 600 indices,
        // this one must have fewer than 300.
        EXPECT_LT(m.indices.size() * 2, render::CoarseMesh(c.kind, coarse - 1).indices.size())
            << "well under half the triangles of the step before";
      }
      ASSERT_EQ(m.subMeshes.size(), c.slots);
      ASSERT_EQ(m.indices.size() % 3, 0u);
      // Running total of the indices seen so far. As each sub-mesh starts where the last one ended
      // and the sum equals the whole list, every triangle belongs to exactly one slot, with no gap
      // or overlap.
      size_t covered = 0;
      for (const auto& s : m.subMeshes) {
        EXPECT_EQ(s.firstIndex, covered) << "slots follow each other";
        EXPECT_GT(s.indexCount, 0u);
        covered += s.indexCount;
      }
      EXPECT_EQ(covered, m.indices.size());
      for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
      for (const auto& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1, 1e-4);
      for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(m.boundsMin[a], c.min[a], 0.011f);
        EXPECT_NEAR(m.boundsMax[a], c.max[a], 0.011f);
      }
    }
}

TEST(BuiltinMeshes, FrontFacesPointOutwards) {
  // In a left-handed world a front face runs counter-clockwise seen from outside, so
  // (b - a) x (c - a) points inwards. Checked against the direction away from the centre of
  // the convex shapes (and the facing of the flat ones), not against the vertex normals.
  using render::MeshKind;
  struct Case {
    MeshKind kind;
    // Chooses the reference direction: a convex shape is judged from its centre, and a flat one by
    // `facing`, which is left empty for the convex ones.
    bool convex;
    Vec3 facing;
  };
  const Case cases[] = {{MeshKind::Box, true, {}},           {MeshKind::Sphere, true, {}},
                        {MeshKind::Cylinder, true, {}},      {MeshKind::Capsule, true, {}},
                        {MeshKind::Cone, true, {}},          {MeshKind::Plane, false, {0, 1, 0}},
                        {MeshKind::Quad, false, {0, 0, -1}}, {MeshKind::Disc, false, {0, 1, 0}},
                        {MeshKind::Ring, false, {0, 1, 0}}};
  for (const Case& c : cases)
    for (int coarse = 0; coarse <= render::kCoarsestStep; ++coarse) {
      const render::MeshData& m = render::CoarseMesh(c.kind, coarse);
      int wrong = 0, checked = 0;
      for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
             d = m.vertices[m.indices[t + 2]].position;
        // The minus sign turns the inward product outwards. For a = (0, 0, 0), b = (1, 0, 0), d =
        // (0, 1, 0) the product is (0, 0, 1), so `out` is (0, 0, -1), the way the quad faces.
        Vec3 out = -glm::cross(b - a, d - a);
        // The length is twice the triangle's area. One squeezed to nothing has no direction to
        // speak of, and rounding alone would decide whether it counts as wrong.
        if (glm::length(out) < 1e-7f) continue;  // a sliver at a pole
        // The convex meshes are centred on the origin, so the middle of a triangle, taken as a
        // vector, already points away from the centre.
        Vec3 expected = c.convex ? (a + b + d) / 3.0f : c.facing;
        ++checked;
        if (glm::dot(out, expected) <= 0) ++wrong;
      }
      // Guards against a pass with nothing tested, as would happen if every triangle were skipped
      // as a sliver.
      EXPECT_GT(checked, 0);
      EXPECT_EQ(wrong, 0) << "mesh kind " << static_cast<int>(c.kind) << ", " << coarse << " steps coarse";
    }
}

// Count doubles as the answer for a name that matches no mesh, so a caller has to check for it
// before using the result as a kind.
TEST(BuiltinMeshes, NamesMapToKinds) {
  EXPECT_EQ(render::MeshKindOf("box"), render::MeshKind::Box);
  EXPECT_EQ(render::MeshKindOf("tree"), render::MeshKind::Tree);
  EXPECT_EQ(render::MeshKindOf("Box"), render::MeshKind::Count) << "names are exact";
  EXPECT_EQ(render::MeshKindOf(""), render::MeshKind::Count);
}

}  // namespace
}  // namespace rc
