// What whole frames of real play cost. The autoplay bot plays the main-mode levels headless
// from a fresh store, through the same press-drag-release input a player uses, and every
// Engine::Frame is timed on the thread's CPU clock (the bot's own thinking between frames is
// not). Two engine modules bracket the physics module's step, so each frame's time splits into
// the physics step and everything else the game and engine do around it.
//
// The bot is the workload rather than a committed recording, so the benchmark follows the
// levels as they are rebuilt. RUBBLE_BENCH_LEVELS sets how many levels it plays (default: all
// eight worlds).
//
// The last lines printed are "worst frame / worst physics step: R" (a hitch shows as a frame
// many steps long), "frame time outside physics: P %" and "headless speed: S x real time"
// (game time over the CPU time of the whole run, start-up and the bot included, as a headless
// --autoplay run spends it).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "platform/engine.h"
#include "run_benchmarks.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kAllLevels = 56;
constexpr int kMainModeScene = 1;
constexpr int kWorstShown = 5;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// ---------------------------------------------------------------- the physics step's share

constexpr int kPhysicsOrder = -100;  // PhysicsModule::Order

struct StepClock {
  double openedAt = 0;
  double thisFrame = 0;  // seconds in physics steps during the frame being timed
  double worstStep = 0;
};
StepClock g_steps;

class StepOpen : public rc::EngineModule {
 public:
  int Order() const override { return kPhysicsOrder - 1; }
  void OnPhysicsStep(rc::Engine&, float) override { g_steps.openedAt = ThreadSeconds(); }
};

class StepClose : public rc::EngineModule {
 public:
  int Order() const override { return kPhysicsOrder + 1; }
  void OnPhysicsStep(rc::Engine&, float) override {
    double d = ThreadSeconds() - g_steps.openedAt;
    g_steps.thisFrame += d;
    g_steps.worstStep = std::max(g_steps.worstStep, d);
  }
};

// Counts scene loads, so that the worst frames can say whether a level was being loaded.
int g_loads = 0;
class LoadCounter : public rc::EngineModule {
 public:
  void OnSceneLoaded(rc::Engine&) override { ++g_loads; }
};

RC_ENGINE_MODULE(StepOpen)
RC_ENGINE_MODULE(StepClose)
RC_ENGINE_MODULE(LoadCounter)

// ---------------------------------------------------------------- one play

struct FrameCost {
  double seconds = 0;
  double physics = 0;
  uint64_t frame = 0;
  std::string scene;
  bool loaded = false;  // a scene was loaded at this frame's end
};

struct Play {
  std::vector<FrameCost> frames;
  double startUp = -1;  // engine created to the end of the first main-mode frame
  double gameSeconds = 0;
  double runSeconds = 0;  // the whole headless run: start-up, the bot and every frame
  std::string summary;    // the bot's last line
  bool finished = false;
};

Play PlayLevels(int levels) {
  Play play;
  std::string dir = (std::filesystem::temp_directory_path() / "rubble-bench-frame-XXXXXX").string();
  if (!mkdtemp(dir.data())) return play;
  const double created = ThreadSeconds();
  {
    rc::EngineConfig cfg;
    cfg.dataDir = dir;
    cfg.seed = 1;
    cfg.headless = true;
    cfg.drawUi = false;  // as the headless runner has it
    rc::Engine engine(cfg);
    if (engine.LoadSceneNow("Boot")) {
      std::ostringstream lines;
      rc::app::Autoplay bot(engine, levels, lines);
      const uint64_t budget = static_cast<uint64_t>(levels) * 300 * 60 + 600;
      double botSeconds = 0;
      while (!bot.Finished() && engine.FrameCount() < budget) {
        double b = ThreadSeconds();
        bot.BeforeFrame();
        botSeconds += ThreadSeconds() - b;
        g_steps.thisFrame = 0;
        const bool mainMode = engine.ActiveSceneIndex() == kMainModeScene;
        FrameCost cost;
        cost.frame = engine.FrameCount();
        cost.scene = engine.ActiveSceneName();
        const int loadsBefore = g_loads;
        double a = ThreadSeconds();
        engine.Frame(kFrameSeconds);
        double end = ThreadSeconds();
        cost.loaded = g_loads != loadsBefore;
        cost.seconds = end - a;
        cost.physics = g_steps.thisFrame;
        play.frames.push_back(std::move(cost));
        if (mainMode && play.startUp < 0) play.startUp = end - created - botSeconds;
      }
      play.runSeconds = ThreadSeconds() - created;
      play.finished = bot.Finished();
      play.gameSeconds = engine.Now();
      std::string all = lines.str(), last;
      for (std::istringstream in(all); std::getline(in, last);) play.summary = last;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return play;
}

Play g_play;

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * (v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

void BM_AutoplayFrames(benchmark::State& state) {
  int levels = kAllLevels;
  if (const char* env = std::getenv("RUBBLE_BENCH_LEVELS"); env && std::atoi(env) > 0) levels = std::atoi(env);
  for (auto _ : state) g_play = PlayLevels(levels);
  std::vector<double> secs;
  for (const auto& f : g_play.frames) secs.push_back(f.seconds);
  state.counters["frames"] = static_cast<double>(secs.size());
  state.counters["median_ms"] = Percentile(secs, 0.5) * 1e3;
  state.counters["p99_ms"] = Percentile(secs, 0.99) * 1e3;
  state.counters["worst_ms"] = Percentile(secs, 1.0) * 1e3;
  state.counters["step_worst_ms"] = g_steps.worstStep * 1e3;
}
BENCHMARK(BM_AutoplayFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!rc::bench::RunBenchmarks(argc, argv)) return 1;
  const Play& p = g_play;
  if (p.frames.empty() || !p.finished) {
    std::printf("the bot did not finish its levels (%s)\n", p.summary.c_str());
    return 1;
  }
  std::vector<double> secs, physics;
  double total = 0, inPhysics = 0;
  for (const auto& f : p.frames) {
    secs.push_back(f.seconds);
    physics.push_back(f.physics);
    total += f.seconds;
    inPhysics += f.physics;
  }
  std::vector<const FrameCost*> worst;
  for (const auto& f : p.frames) worst.push_back(&f);
  std::partial_sort(worst.begin(), worst.begin() + std::min<size_t>(kWorstShown, worst.size()), worst.end(),
                    [](const FrameCost* a, const FrameCost* b) { return a->seconds > b->seconds; });
  worst.resize(std::min<size_t>(kWorstShown, worst.size()));

  std::printf("\n%s\n", p.summary.c_str());
  std::printf("%zu frames, %.1f game seconds\n", p.frames.size(), p.gameSeconds);
  std::printf("frame CPU ms: median %.3f, p99 %.3f, worst %.3f\n", Percentile(secs, 0.5) * 1e3,
              Percentile(secs, 0.99) * 1e3, Percentile(secs, 1.0) * 1e3);
  std::printf("physics per frame ms: median %.3f, p99 %.3f; worst single step %.3f\n", Percentile(physics, 0.5) * 1e3,
              Percentile(physics, 0.99) * 1e3, g_steps.worstStep * 1e3);
  for (const FrameCost* f : worst)
    std::printf("  frame %llu (%s%s): %.3f ms, physics %.3f ms\n", static_cast<unsigned long long>(f->frame),
                f->scene.c_str(), f->loaded ? ", loads a scene" : "", f->seconds * 1e3, f->physics * 1e3);
  std::printf("start-up to the first main-mode frame: %.1f ms\n", p.startUp * 1e3);
  std::printf("worst frame / worst physics step: %.2f\n",
              g_steps.worstStep > 0 ? Percentile(secs, 1.0) / g_steps.worstStep : 0.0);
  std::printf("frame time outside physics: %.1f %%\n", total > 0 ? 100.0 * (total - inPhysics) / total : 0.0);
  std::printf("headless speed: %.1f x real time\n", p.runSeconds > 0 ? p.gameSeconds / p.runSeconds : 0.0);
  return 0;
}
