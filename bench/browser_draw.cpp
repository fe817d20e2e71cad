// What drawing a frame of the heaviest destruction of world 1 costs a renderer without a GPU, the
// way the browser build draws it (GlDrawOptions::ForBrowser, the scene at half the canvas). Mesa's software rasteriser
// stands in for the browser's: both transform every vertex and shade every pixel on the CPU. It runs on the calling
// thread (LP_NUM_THREADS=0 unless set), so the CPU time of a draw is the whole draw, whatever else the machine is doing.
//
// Every building section of the level is broken and every criminal killed at once, then each
// of the next kFrames frames is played with drawing held back and drawn alone, to glFinish.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "active_components.h"
#include "platform/engine.h"
#include "platform/frontend/window_host.h"
#include "platform/harness.h"
#include "platform/render.h"
#include "platform/render/render_module.h"
#include "platform/window.h"
#include "rockets/PassBitBlockColor.h"
#include "run_benchmarks.h"
#include "targets/CheckHit.h"

namespace {

constexpr int kFrames = 240;  // four seconds of flying and settling rubble
constexpr float kSettleSeconds = 0.5f;
constexpr float kSceneScale = 0.5f;  // where the browser's frame-rate judgement settles

using rc::bench::AllActive;

void BM_BrowserDrawWorldOneHeaviest(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("LP_NUM_THREADS", "0", 0);
  rc::Harness::Options o;
  o.scene = "MainMode";
  o.setInts = {{"WorldNumber", 1}, {"SubProgress", 7}, {"Progress", 7}};
  rc::Harness h(o);
  rc::WindowOptions w;
  w.hidden = true;
  w.vsync = false;
  w.gles = true;
  w.multisample = false;
  rc::WindowHost host;
  std::string error;
  if (!host.Open(w, &error)) {
    state.SkipWithError(("no GLES 3.0 context: " + error).c_str());
    return;
  }
  rc::RenderModule& render = *h.engine().Module<rc::RenderModule>();
  const rc::GlDrawOptions browser = rc::GlDrawOptions::ForBrowser();
  int dw = 0, dh = 0;
  host.DrawableSize(&dw, &dh);
  if (!render.AttachWindow(dw, dh, &error, browser)) {
    state.SkipWithError(error.c_str());
    return;
  }
  render.SetSceneScale(kSceneScale);
  render.SetSuspended(true);
  h.Seconds(kSettleSeconds);
  for (auto* s : AllActive<rc::PassBitBlockColor>()) s->ExplodeThisPart();
  for (auto* c : AllActive<rc::CheckHit>()) c->YouGotMe();

  double instances = 0, drawCalls = 0, triangles = 0, shadowTriangles = 0, culled = 0;
  for (auto _ : state) {
    state.PauseTiming();
    h.Frame();
    state.ResumeTiming();
    render.DrawNow(h.engine());
    glFinish();
    instances += rc::Render::Stats().instances;
    drawCalls += rc::Render::Stats().drawCalls;
    triangles += static_cast<double>(rc::Render::Stats().triangles);
    shadowTriangles += static_cast<double>(rc::Render::Stats().shadowTriangles);
    culled += rc::Render::Stats().culled;
  }
  state.counters["instances"] = instances / state.iterations();
  state.counters["draw_calls"] = drawCalls / state.iterations();
  state.counters["triangles"] = triangles / state.iterations();
  state.counters["shadow_triangles"] = shadowTriangles / state.iterations();
  state.counters["culled"] = culled / state.iterations();
  render.DetachWindow();
  host.Close();
}
BENCHMARK(BM_BrowserDrawWorldOneHeaviest)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rc::bench::RunBenchmarks(argc, argv) ? 0 : 1; }
