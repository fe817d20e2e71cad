// What making the game's sound effects costs. Every clip is synthesised the first time it
// plays (or ahead, while the title is up), so the longest one is a frame the player may feel on
// a slow phone. One benchmark per sound of content/sounds/game.json, as the game asks for it,
// and one for the whole set, as a fresh start makes it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/audio/synth.h"
#include "run_benchmarks.h"

namespace {

struct Clip {
  std::string name, recipe;
  float seconds = 0;
  float pitch = 1;
};

std::vector<Clip> GameClips() {
  std::vector<Clip> clips;
  std::ifstream in(std::string(RUBBLE_CONTENT_DIR) + "/sounds/game.json");
  const nlohmann::json sounds = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!sounds.is_object()) return clips;
  for (const auto& [name, s] : sounds.items())
    clips.push_back({name, s.value("recipe", ""), s.value("seconds", 0.0f), s.value("pitch", 1.0f)});
  return clips;
}

void BM_Clip(benchmark::State& state, Clip clip) {
  size_t samples = 0;
  for (auto _ : state) {
    std::vector<float> out = rc::synth::Synthesise(clip.recipe, clip.seconds, clip.pitch);
    samples = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  if (samples == 0) state.SkipWithError(("no samples for recipe \"" + clip.recipe + "\"").c_str());
  state.counters["samples"] = static_cast<double>(samples);
}

void BM_AllClips(benchmark::State& state, std::vector<Clip> clips) {
  for (auto _ : state)
    for (const Clip& c : clips) {
      std::vector<float> out = rc::synth::Synthesise(c.recipe, c.seconds, c.pitch);
      benchmark::DoNotOptimize(out.data());
    }
  state.counters["clips"] = static_cast<double>(clips.size());
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<Clip> clips = GameClips();
  if (clips.empty()) {
    std::fprintf(stderr, "bench_synth: no sounds read from %s/sounds/game.json\n", RUBBLE_CONTENT_DIR);
    return 1;
  }
  for (const Clip& c : clips)
    benchmark::RegisterBenchmark(("BM_Clip/" + c.name).c_str(), BM_Clip, c)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_AllClips", BM_AllClips, clips)->Unit(benchmark::kMillisecond);
  return rc::bench::RunBenchmarks(argc, argv) ? 0 : 1;
}
