// What sorting a frame's renderers into instanced batches costs on the CPU, before anything
// reaches GL: 5000 blocks in six paints (a street of broken buildings), and the same with one
// block in ten made of glass, which is sorted back to front every frame. Headless: the batches
// are built from the render module's live renderers exactly as the window's frame builds them.
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <vector>

#include "platform/harness.h"
#include "platform/render.h"
#include "platform/render/frame_batches.h"
#include "platform/render/render_module.h"

namespace {

struct NoTextures : rc::render::TextureSource {
  uint32_t ForMaterial(const rc::Material&) override { return 0; }
  uint32_t ForSprite(const rc::Sprite&, int* shape) override {
    *shape = 0;
    return 0;
  }
};

void BuildBatches(benchmark::State& state) {
  const int blocks = static_cast<int>(state.range(0));
  const int glassEvery = static_cast<int>(state.range(1));  // 0: no glass
  const bool cull = state.range(2) != 0;
  rc::Harness h;
  std::vector<rc::MaterialRef> paints;
  for (int i = 0; i < 6; ++i) {
    auto m = std::make_shared<rc::Material>();
    m->color = {0.2f + 0.1f * i, 0.5f, 0.9f - 0.1f * i, 1};
    paints.push_back(m);
  }
  auto glass = std::make_shared<rc::Material>();
  glass->color = {0.6f, 0.8f, 1, 0.4f};
  for (int i = 0; i < blocks; ++i) {
    rc::GameObject* o = h.engine().CreateObject("Block");
    // A grid 50 blocks wide, stacked 10 high: a broken street seen from the game's camera.
    o->SetPosition({static_cast<float>(i % 50) - 25, static_cast<float>(i / 50 % 10), static_cast<float>(i / 500) * 2});
    o->SetEulerAngles({static_cast<float>(i % 7) * 13, static_cast<float>(i % 11) * 29, 0});
    auto* r = o->AddComponent<rc::MeshRenderer>();
    r->SetMaterial(glassEvery > 0 && i % glassEvery == 0 ? glass : paints[i % paints.size()]);
  }
  h.Frame();  // world matrices settle as a frame would leave them

  rc::RenderModule& module = *h.engine().Module<rc::RenderModule>();
  const rc::Vec3 forward = glm::normalize(rc::Vec3(0, -0.7f, 0.7f));
  rc::render::ViewBasis view{{0, 32, -34}, rc::Dir::right, glm::cross(forward, rc::Dir::right), forward};
  // With culling: the game's camera there, on a phone's screen, and a shadow box over the
  // whole street, so every block is tested against both and batched for both passes.
  rc::GameObject* eye = h.engine().CreateObject("Camera");
  eye->SetPosition(view.position);
  eye->SetEulerAngles({45, 0, 0});
  const rc::Camera& cam = *eye->AddComponent<rc::Camera>();
  const rc::render::Frustum frustum = rc::render::Frustum::FromViewProj(cam.ProjectionMatrix(9.0f / 16.0f) *
                                                                        cam.ViewMatrix());
  const rc::render::Frustum shadowBox = rc::render::Frustum::FromViewProj(
      glm::ortho(-45.0f, 45.0f, -45.0f, 45.0f, -400.0f, 400.0f));
  if (cull) {
    view.frustum = &frustum;
    view.shadowBox = &shadowBox;
  }
  rc::render::FrameBatches batches;
  NoTextures none;
  for (auto _ : state) {
    batches.Build(module, view, none);
    benchmark::DoNotOptimize(batches.Instances().data());
  }
  state.SetItemsProcessed(state.iterations() * blocks);
  state.counters["batches"] = static_cast<double>(batches.Opaque().size() + batches.Sorted().size());
  state.counters["instances"] = static_cast<double>(batches.Instances().size());
  state.counters["culled"] = batches.CulledFromView();
}
BENCHMARK(BuildBatches)
    ->Args({5000, 0, 0})
    ->Args({5000, 10, 0})
    ->Args({5000, 0, 1})
    ->Args({5000, 10, 1})
    ->ArgNames({"blocks", "glassEvery", "cull"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
