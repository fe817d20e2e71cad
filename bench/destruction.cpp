// What breaking a building costs the physics side: copying block clusters into the scene until
// their bodies are in the world, and a blast's overlap query with its pushes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/content.h"
#include "platform/engine.h"
#include "platform/harness.h"
#include "platform/physics.h"
#include "platform/physics/physics_module.h"
#include "platform/scene.h"

namespace {

constexpr float kStep = rc::Engine::kFixedStep;

// A cluster of eight loose blocks, as a broken section spawns at each of its points.
const char* kClusterJson = R"({"name": "Cluster", "children": [
  {"name": "B0", "tag": "BitBlocks", "position": [0, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
  {"name": "B1", "tag": "BitBlocks", "position": [1.05, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
  {"name": "B2", "tag": "BitBlocks", "position": [0, 0, 1.05], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
  {"name": "B3", "tag": "BitBlocks", "position": [1.05, 0, 1.05], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
  {"name": "B4", "tag": "BitBlocks", "position": [0, 1.05, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
  {"name": "B5", "tag": "BitBlocks", "position": [1.05, 1.05, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
  {"name": "B6", "tag": "BitBlocks", "position": [0, 1.05, 1.05], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
  {"name": "B7", "tag": "BitBlocks", "position": [1.05, 1.05, 1.05], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]}
]})";

void Ground() {
  rc::GameObject* ground = rc::CreateObject("Ground");
  ground->SetPosition(rc::Vec3(0, -0.5f, 0));
  ground->AddComponent<rc::BoxCollider>()->SetSize(rc::Vec3(400, 1, 400));
}

// Copies `clusters` clusters (eight blocks each) in a grid and runs the frame that puts their
// bodies into the world; the time is per block.
void BM_SpawnClusters(benchmark::State& state) {
  const int clusters = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto h = std::make_unique<rc::Harness>();
    Ground();
    h->engine().Content().AddTemplate("Cluster", kClusterJson);
    const rc::Template* t = rc::LoadTemplate("Cluster");
    int side = 1;
    while (side * side < clusters) ++side;
    state.ResumeTiming();
    for (int i = 0; i < clusters; ++i) {
      rc::Vec3 at((i % side) * 3.0f, 0.6f, (i / side) * 3.0f);
      benchmark::DoNotOptimize(rc::Instantiate(t, at, rc::Identity()));
    }
    h->engine().Frame(kStep);
    state.PauseTiming();
    if (rc::PhysicsModule::Current().BodyCount() != clusters * 8) state.SkipWithError("bodies missing");
    h.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * clusters * 8);
}
BENCHMARK(BM_SpawnClusters)->Arg(25)->Arg(100)->Arg(250)->Unit(benchmark::kMillisecond);

// One blast among `n` settled blocks: the overlap query of the blast's radius, then a push on
// every block found, as the rocket blast does on its first frame.
void BM_BlastQuery(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  rc::Harness h;
  Ground();
  int side = 1;
  while (side * side * 4 < n) ++side;
  for (int i = 0; i < n; ++i) {
    int column = i / 4, level = i % 4;
    rc::GameObject* o = rc::CreateObject("Block");
    o->SetTag("BitBlocks");
    o->SetPosition(rc::Vec3((column % side) * 1.2f - side * 0.6f, 0.5f + level * 1.02f, (column / side) * 1.2f - side * 0.6f));
    o->AddComponent<rc::BoxCollider>();
    o->AddComponent<rc::Rigidbody>();
  }
  for (int i = 0; i < 50; ++i) h.engine().Frame(kStep);
  std::vector<rc::Collider*> found;
  size_t hits = 0;
  for (auto _ : state) {
    rc::Physics::OverlapSphere(rc::Vec3(0, 0.5f, 0), 15, found);
    for (rc::Collider* c : found) {
      if (!c->Owner().CompareTag("BitBlocks")) continue;
      if (auto* rb = c->Owner().GetComponent<rc::Rigidbody>()) rb->AddExplosionForce(1250, rc::Vec3(0, 0.5f, 0), 15, 3);
    }
    hits = found.size();
  }
  state.counters["colliders_found"] = static_cast<double>(hits);
}
BENCHMARK(BM_BlastQuery)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
