// The heaviest shipped levels at their worst: every building section and the landmark broken and
// every criminal killed (a ragdoll each) in one frame, then four seconds of flying and settling.
// Loaded through the game's own main scene and level files, as a player's level is.
//
// Prints, per level, the bodies at the start and at the peak, the worst and mean CPU time of one
// frame of one fixed step afterwards, to hold against "destruction" (the street of sections
// broken at once) from the same run of ./rubble bench, and the bodies still awake at the end,
// which does not depend on how busy the machine is.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "active_components.h"
#include "platform/engine.h"
#include "platform/harness.h"
#include "platform/physics/physics_module.h"
#include "platform/scene.h"
#include "rockets/IsEiffelTower.h"
#include "rockets/PassBitBlockColor.h"
#include "run_benchmarks.h"
#include "targets/CheckHit.h"

namespace {

constexpr float kStep = rc::Engine::kFixedStep;
constexpr int kFollowSteps = 200;  // four seconds
constexpr float kSettleSeconds = 0.5f;

using rc::bench::AllActive;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

struct Figures {
  int startBodies = 0, peakBodies = 0, awakeAtEnd = 0;
  double worstStep = 0, meanStep = 0;
};
std::map<std::string, Figures> g_figures;

struct Level {
  int world, stage;
  const char* name;
};
// The levels with the most sections and criminals (rubblecity --check-levels), and a landmark.
const Level kLevels[] = {{8, 6, "World8Stage6"}, {8, 7, "World8Stage7"}, {7, 7, "World7Stage7"}};

void BM_HeaviestLevel(benchmark::State& state) {
  const Level& level = kLevels[state.range(0)];
  Figures f;
  for (auto _ : state) {
    rc::Harness::Options o;
    o.scene = "MainMode";
    o.setInts = {{"WorldNumber", level.world}, {"SubProgress", level.stage}, {"Progress", 50}};
    rc::Harness h(o);
    h.Seconds(kSettleSeconds);
    rc::PhysicsModule& physics = rc::PhysicsModule::Current();
    f.startBodies = physics.BodyCount();
    for (auto* s : AllActive<rc::PassBitBlockColor>()) s->ExplodeThisPart();
    for (auto* s : AllActive<rc::IsEiffelTower>()) s->ExplodeThisPart();
    for (auto* c : AllActive<rc::CheckHit>()) c->YouGotMe();
    double total = 0;
    for (int i = 0; i < kFollowSteps; ++i) {
      const double t0 = ThreadSeconds();
      h.engine().Frame(kStep);
      const double dt = ThreadSeconds() - t0;
      total += dt;
      f.worstStep = std::max(f.worstStep, dt);
      f.peakBodies = std::max(f.peakBodies, physics.BodyCount());
    }
    f.meanStep = total / kFollowSteps;
    f.awakeAtEnd = physics.AwakeBodyCount();
  }
  g_figures[level.name] = f;
  state.counters["peak_bodies"] = f.peakBodies;
  state.counters["worst_step_ms"] = f.worstStep * 1e3;
}
BENCHMARK(BM_HeaviestLevel)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!rc::bench::RunBenchmarks(argc, argv)) return 1;
  std::printf("\nlevel          bodies at start  peak bodies  worst step ms  mean step ms  awake after 4 s\n");
  for (auto& [name, f] : g_figures)
    std::printf("%-13s  %15d  %11d  %13.2f  %12.2f  %15d\n", name.c_str(), f.startBodies, f.peakBodies,
                f.worstStep * 1e3, f.meanStep * 1e3, f.awakeAtEnd);
  return 0;
}
