// Navigation: building the walkable surface of the biggest level of the first world, and one
// crowd step for 10, 50 and 200 walkers criss-crossing a block of flats.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/harness.h"
#include "platform/nav.h"
#include "platform/nav/nav_module.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/scene.h"

namespace {

// The final stage: three blocks of flats, the landmark, props and the whole street grid.
void BM_NavBuildLargestLevel(benchmark::State& state) {
  rc::Harness::Options o;
  o.scene = "MainMode";
  o.setInts = {{"Progress", 7}, {"SubProgress", 7}, {"WorldNumber", 1}};
  rc::Harness h(o);
  h.Frames(2);
  auto* nav = h.engine().Module<rc::NavModule>();
  for (auto _ : state) benchmark::DoNotOptimize(nav->Build(h.engine()));
  state.counters["polygons"] = nav->PolygonCount();
}
BENCHMARK(BM_NavBuildLargestLevel)->Unit(benchmark::kMillisecond);

void BM_CrowdStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  rc::Harness h;
  rc::GameObject* ground = rc::CreateObject("Ground");
  ground->SetPosition(rc::Vec3(0, -0.5f, 0));
  ground->AddComponent<rc::BoxCollider>()->SetSize(rc::Vec3(90, 1, 90));
  for (int i = 0; i < 9; ++i) {
    rc::GameObject* b = rc::CreateObject("Block" + std::to_string(i));
    b->SetPosition(rc::Vec3((i % 3 - 1) * 20.0f, 0, (i / 3 - 1) * 20.0f));
    auto* box = b->AddComponent<rc::BoxCollider>();
    box->SetSize(rc::Vec3(8, 6, 8));
    box->SetCenter(rc::Vec3(0, 3, 0));
  }
  std::vector<rc::NavMeshAgent*> agents;
  for (int i = 0; i < n; ++i) {
    rc::GameObject* o = rc::CreateObject("Walker" + std::to_string(i));
    o->SetPosition(rc::Vec3(rc::Random::Range(-40.0f, 40.0f), 0, rc::Random::Range(-40.0f, -32.0f)));
    agents.push_back(o->AddComponent<rc::NavMeshAgent>());
  }
  h.Frame();
  auto* nav = h.engine().Module<rc::NavModule>();
  auto sendAll = [&] {
    for (rc::NavMeshAgent* a : agents)
      a->SetDestination(rc::Vec3(rc::Random::Range(-40.0f, 40.0f), 0, rc::Random::Range(-40.0f, 40.0f)));
  };
  sendAll();
  // Paths planned and the crowd under way before timing.
  for (int i = 0; i < 30; ++i) nav->StepCrowd(1.0f / 60);
  int steps = 0;
  for (auto _ : state) {
    nav->StepCrowd(1.0f / 60);
    if (++steps % 600 == 0) {
      state.PauseTiming();
      sendAll();
      state.ResumeTiming();
    }
  }
  state.counters["agents"] = n;
}
BENCHMARK(BM_CrowdStep)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
