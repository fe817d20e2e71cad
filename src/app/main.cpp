// rubblecity: the game in a window, or headless for tests, demos and replays.
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "app/autoplay.h"
#include "app/level_check.h"
#include "app/options.h"
#include "platform/engine.h"
#include "platform/input_script.h"
#include "platform/prefs.h"
#include "platform/registry.h"
#include "platform/text.h"
#if __has_include("platform/window.h")
#include "platform/window.h"
#define RUBBLE_HAS_WINDOW 1
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/browser.h"
#include "platform/browser_saves.h"
#endif

namespace {

using rc::app::Options;

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr double kDemoSeconds = 20;

rc::EngineConfig ConfigFrom(const Options& o, bool headless) {
  rc::EngineConfig cfg;
  cfg.dataDir = o.dataDir.empty() ? rc::DefaultDataDir() : o.dataDir;
  cfg.seed = o.seed;
  cfg.headless = headless;
  // Headless runs have no screen to show the UI on.
  cfg.drawUi = !headless;
  cfg.languageOverride = o.language;
  cfg.contentDir = o.contentDir;
  return cfg;
}

void ApplySettings(rc::Engine& engine, const Options& o) {
  for (auto& [k, v] : o.setInts) engine.Prefs().SetInt(k, v);
  for (auto& [k, v] : o.setFloats) engine.Prefs().SetFloat(k, v);
}

void PrintPrefs(const rc::PrefStore& store) {
  for (auto& [key, value] : store.All()) {
    if (std::holds_alternative<int>(value)) {
      std::cout << key << " = " << std::get<int>(value) << "\n";
    } else {
      std::cout << key << " = " << rc::Format::FromFloat(std::get<float>(value)) << "\n";
    }
  }
}

// --print-state and --print-prefs, at the end of any run.
void PrintAtEnd(rc::Engine& engine, const Options& o) {
  if (o.printState) rc::PrintClassWideFields(std::cout);
  if (o.printPrefs) PrintPrefs(engine.Prefs());
}

// The bot keeps its own progress, so that it never touches a player's save.
std::string AutoplayDataDir(const Options& o) {
  return o.dataDir.empty() ? rc::DefaultDataDir() + "/autoplay" : o.dataDir;
}

int RunAutoplay(const Options& o) {
  Options run = o;
  run.dataDir = AutoplayDataDir(o);
  rc::Engine engine(ConfigFrom(run, true));
  ApplySettings(engine, run);
  if (!engine.LoadSceneNow(o.scene.empty() ? "Boot" : o.scene)) return 1;
  rc::app::Autoplay bot(engine, o.autoplay, std::cout);
  // With --record the bot's touches are written in the input format, so that its play can be
  // watched in a window or replayed for a screenshot.
  std::ofstream record;
  if (!o.recordFile.empty()) {
    record.open(o.recordFile);
    if (!record) {
      std::cerr << "error: " << o.recordFile << ": cannot be written\n";
      return 2;
    }
    record << "# autoplay, seed " << o.seed << "\n";
  }
  rc::InputFeed last;
  // Generous: a level is given up by the bot itself long before this.
  const uint64_t frameBudget = static_cast<uint64_t>(o.autoplay) * 300 * 60 + 600;
  while (!bot.Finished() && !engine.QuitRequested() && engine.FrameCount() < frameBudget) {
    bot.BeforeFrame();
    if (record.is_open()) {
      const rc::InputFeed& now = engine.Feed();
      rc::InputEvent e;
      e.frame = engine.FrameCount();
      e.pos = now.pointer;
      bool changed = true;
      if (now.pointerHeld && !last.pointerHeld) e.kind = rc::InputEvent::Kind::Down;
      else if (!now.pointerHeld && last.pointerHeld) e.kind = rc::InputEvent::Kind::Up;
      else if (now.pointerHeld && now.pointer != last.pointer) e.kind = rc::InputEvent::Kind::Move;
      else changed = false;
      if (changed) record << rc::InputScript::Format(e) << "\n";
      last = now;
    }
    engine.Frame(kFrameSeconds);
  }
  if (!bot.Finished()) std::cout << "autoplay: " << bot.Won() << " won, " << bot.Lost() << " lost (ran out of time)\n";
  PrintAtEnd(engine, o);
  return 0;
}

// What a headless run prints at its end, and its exit code: an error the game reported fails it.
int Finish(rc::Engine& engine, const Options& o) {
  PrintAtEnd(engine, o);
  return engine.Errors().empty() ? 0 : 1;
}

int RunHeadless(const Options& o) {
  if (o.autoplay > 0) return RunAutoplay(o);
  rc::InputScript script;
  bool hasScript = !o.inputFile.empty();
  if (hasScript) {
    std::string error;
    if (!script.Load(o.inputFile, &error)) {
      std::cerr << "error: " << error << "\n";
      return 2;
    }
  }
  rc::Engine engine(ConfigFrom(o, true));
  ApplySettings(engine, o);
  const std::string scene = o.scene.empty() ? "Boot" : o.scene;
  if (!engine.LoadSceneNow(scene)) return 1;

  // Without --seconds the run lasts as long as the input does (plus a second to let the last
  // event play out); with neither, it is the demo's length.
  const bool byInput = !o.secondsGiven && hasScript;
  const double seconds = o.secondsGiven ? o.seconds : kDemoSeconds;
  const uint64_t lastFrame = script.LastFrame() + 60;
  // A recording that says where it ended replays exactly that many frames.
  const std::optional<uint64_t> endFrame = byInput ? script.EndFrame() : std::nullopt;
  const auto over = [&] {
    if (endFrame) return engine.FrameCount() >= *endFrame;
    if (byInput) return engine.FrameCount() > lastFrame && script.Finished();
    return engine.Now() + 1e-9 >= seconds;
  };
  // Game time stands still while the time scale is 0; a frame budget keeps a run that never
  // unpauses from hanging.
  const uint64_t frameBudget = endFrame  ? *endFrame
                               : byInput ? lastFrame + 600
                                         : static_cast<uint64_t>((seconds + 1) * 60 * 20);
  while (!engine.QuitRequested() && engine.FrameCount() < frameBudget && !over()) {
    // A window's recording carries its frame times, so the replay advances as the window did.
    const float frameSeconds = hasScript ? script.FrameSeconds(engine.FrameCount(), kFrameSeconds) : kFrameSeconds;
    if (hasScript) script.Apply(engine);
    engine.Frame(frameSeconds);
  }
  return Finish(engine, o);
}

#ifdef __EMSCRIPTEN__
// In a page there is only the canvas: no headless runs, no files to record into. The page's
// own folder holds the saves, so that one mount keeps them across visits.
Options g_browserOptions;

void StartInBrowser() {
  const Options& o = g_browserOptions;
  // The page lives on after main() returns, and the engine with it.
  auto* engine = new rc::Engine(ConfigFrom(o, false));
  rc::browser::MirrorCommits(engine->Prefs());
  ApplySettings(*engine, o);
  if (!engine->LoadSceneNow(o.scene.empty() ? "Boot" : o.scene)) return;
  rc::BrowserLoop loop;
  loop.frameSeconds = static_cast<float>(o.frameTime);
  loop.holdAt = o.holdAt;
  loop.sceneScale = static_cast<float>(o.sceneScale);
  rc::RunBrowser(*engine, loop);
}

int RunInBrowser(Options o) {
  if (o.dataDir.empty()) o.dataDir = "/data";
  g_browserOptions = std::move(o);
  // The saves come back from the browser's storage asynchronously: a store opened before
  // they are in would start a fresh game over them.
  rc::browser::StartLoadingSaves(g_browserOptions.dataDir);
  emscripten_set_main_loop(
      [] {
        if (!rc::browser::SavesLoaded()) return;
        emscripten_cancel_main_loop();
        StartInBrowser();
      },
      0, 1);
  return 0;
}
#endif

bool HasDisplay() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && *driver) return true;
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!rc::app::ParseOptions(argc, argv, &o, &error)) {
    std::cerr << "error: " << error << "\n" << rc::app::UsageText();
    return 2;
  }
  if (o.help) {
    std::cout << rc::app::UsageText();
    return 0;
  }
#ifdef __EMSCRIPTEN__
  return RunInBrowser(o);
#endif
  // Outside a page the frame loop is the front end's own: a window measures real time, a
  // headless run already steps a fixed 1/60 s.
  if (o.frameTime > 0 || o.holdAt >= 0 || o.sceneScale > 0) {
    std::cerr << "error: --frame-time, --hold-at and --scene-scale are for the browser page only\n"
              << rc::app::UsageText();
    return 2;
  }
  if (o.checkLevels) return rc::app::CheckLevels(o.contentDir, std::cout) == 0 ? 0 : 1;
  if (o.printPrefs && !o.headless && o.screenshotFile.empty()) {
    // Reading the store needs no scene: open it, apply any --set-*, print, done.
    rc::PrefStore store((o.dataDir.empty() ? rc::DefaultDataDir() : o.dataDir) + "/prefs.sqlite");
    for (auto& [k, v] : o.setInts) store.SetInt(k, v);
    for (auto& [k, v] : o.setFloats) store.SetFloat(k, v);
    PrintPrefs(store);
    return 0;
  }
  if (o.headless) return RunHeadless(o);
  if (!HasDisplay() && o.screenshotFile.empty()) {
    std::cout << "No display found: running the headless demo instead (the bot plays world 1).\n";
    o.headless = true;
    o.autoplay = 7;
    return RunHeadless(o);
  }
#ifdef RUBBLE_HAS_WINDOW
  rc::Engine engine(ConfigFrom(o, false));
  ApplySettings(engine, o);
  if (!engine.LoadSceneNow(o.scene.empty() ? "Boot" : o.scene)) return 1;
  rc::WindowOptions w;
  w.fullscreen = o.fullscreen;
  w.screenshotFile = o.screenshotFile;
  w.screenshotAfter = static_cast<float>(o.screenshotAfter);
  w.recordFile = o.recordFile;
  w.inputFile = o.inputFile;
  if (o.secondsGiven) w.runSeconds = static_cast<float>(o.seconds);
  w.maxFramesPerSecond = o.fps;
  const int code = rc::RunWindow(engine, w);
  PrintAtEnd(engine, o);
  return code;
#else
  std::cerr << "error: this build has no window front end\n";
  return 1;
#endif
}
