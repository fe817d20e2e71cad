#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "platform/engine.h"
#include "platform/frontend/input_pump.h"
#include "platform/frontend/window_host.h"
#include "platform/render/render_module.h"
#include "platform/window.h"

namespace rc {
namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
// A frame that took longer than this (a stall, a window being dragged) plays as this long, so
// the game slows for a moment instead of jumping ahead; it is all the fixed steps one frame may
// owe anyway.
constexpr float kMaxFrameSeconds = Engine::kFixedStep * Engine::kMaxStepsPerFrame;
// Two frames inside one timer tick would otherwise be a frame of no time at all.
constexpr float kMinFrameSeconds = 1.0f / 1000.0f;
// Without vsync the loop keeps to this rate, so it does not spin a core.
constexpr int kUnsyncedFramesPerSecond = 60;
// A scripted run ends this many frames after its last line, as a headless one does.
constexpr uint64_t kFramesAfterScript = 60;

std::string KeyName(SDL_Keycode key) {
  std::string n = SDL_GetKeyName(key);
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return n;
}

class Session {
 public:
  Session(Engine& engine, const WindowOptions& opts) : engine_(engine), opts_(opts) {}

  int Run() {
    std::string error;
    // A bad script fails before any window shows.
    if (!opts_.inputFile.empty()) {
      if (!script_.Load(opts_.inputFile, &error)) return Fail(error);
      scripted_ = true;
    }
    const size_t errorsBefore = engine_.Errors().size();
    if (!host_.Open(opts_, &error)) return Fail(error);
    render_ = engine_.Module<RenderModule>();
    int dw = 0, dh = 0;
    host_.DrawableSize(&dw, &dh);
    if (!render_ || !render_->AttachWindow(dw, dh, &error)) return Fail(render_ ? error : "no render module");
    UpdateScreenSize();
    if (!opts_.recordFile.empty()) {
      record_.open(opts_.recordFile, std::ios::out | std::ios::trunc);
      if (!record_) return Fail("cannot write the record file " + opts_.recordFile);
      record_ << "# seed " << engine_.Config().seed << "\n";
    }

    const bool screenshot = !opts_.screenshotFile.empty();
    // Only the saved frame is ever seen, so the frames before it run without drawing: on a
    // software rasteriser that is most of the run's time.
    render_->SetSuspended(screenshot);
    // A paused game (time scale 0) never reaches the screenshot time; give up at ten times
    // the frames the wait should take.
    const uint64_t screenshotFrameLimit =
        static_cast<uint64_t>(std::ceil(std::max(0.0f, opts_.screenshotAfter) / kFrameSeconds)) * 10 + 10;
    const double startNow = engine_.Now();
    const uint64_t startFrame = engine_.FrameCount();
    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    Uint64 nextFrameAt = SDL_GetPerformanceCounter();
    const bool unsynced = !opts_.vsync || SDL_GL_GetSwapInterval() == 0;
    const int pacedRate = opts_.maxFramesPerSecond > 0 ? opts_.maxFramesPerSecond
                          : unsynced                   ? kUnsyncedFramesPerSecond
                                                       : 0;
    const bool paced = !screenshot && pacedRate > 0;

    int code = 0;
    while (!quit_) {
      pump_.BeginFrame(engine_.FrameCount());
      PollEvents();
      if (quit_) break;
      const float frameSeconds = NextFrameSeconds(screenshot, ticksPerSecond);
      if (ScriptPlaying()) {
        script_.Apply(engine_);
      } else if (!scripted_ || liveInput_) {
        // After a script the pointer stays as the script left it (an aim held for a picture)
        // until the player's own hand takes over.
        pump_.EndFrame(engine_);
      }
      engine_.Frame(frameSeconds);
      FlushRecord(frameSeconds);
      if (opts_.afterFrame) opts_.afterFrame(engine_.FrameCount() - 1);
      if (RunIsOver(screenshot, startNow)) break;

      if (screenshot) {
        // A game that ends itself before the wait is over is pictured as it ends.
        bool due = engine_.Now() - startNow + 1e-6 >= opts_.screenshotAfter || engine_.QuitRequested();
        if (due || engine_.FrameCount() - startFrame >= screenshotFrameLimit) {
          if (!due)
            std::cerr << "screenshot: game time stood still; taking the picture after "
                      << engine_.FrameCount() - startFrame << " frames\n";
          render_->DrawNow(engine_);
          if (!host_.SavePng(opts_.screenshotFile, &error)) {
            std::cerr << "screenshot: " << error << "\n";
            code = 1;
          }
          break;
        }
        continue;
      }
      // An undrawn frame (a scene still setting itself up) leaves the last picture on screen;
      // with no swap to wait for vsync, it is paced like an unsynced frame.
      const bool drawn = render_->FrameDrawn();
      if (drawn) host_.Swap();
      if (engine_.QuitRequested()) break;
      if (paced || !drawn) {
        const int rate = paced ? pacedRate : kUnsyncedFramesPerSecond;
        nextFrameAt += ticksPerSecond / static_cast<Uint64>(rate);
        Uint64 now = SDL_GetPerformanceCounter();
        if (nextFrameAt > now) SDL_Delay(static_cast<Uint32>((nextFrameAt - now) * 1000 / ticksPerSecond));
        else nextFrameAt = now;
      }
    }
    if (record_.is_open()) record_ << engine_.FrameCount() << " end\n";
    if (scripted_) {
      // As in a headless run, an error the game reported (a button line that found no button)
      // fails the run; the engine has already printed it.
      if (engine_.Errors().size() > errorsBefore) code = 1;
    }
    if (record_.is_open()) {
      record_.flush();
      if (!record_) {
        std::cerr << "record: writing " << opts_.recordFile << " failed\n";
        code = 1;
      }
    }
    render_->SetSuspended(false);
    render_->DetachWindow();
    host_.Close();
    return code;
  }

 private:
  int Fail(const std::string& why) {
    std::cerr << "window: " << why << "\n";
    if (render_) render_->DetachWindow();
    host_.Close();
    return 1;
  }

  void UpdateScreenSize() { host_.FitScreen(engine_, *render_); }

  Vec2 ToScreen(int x, int y) const { return host_.ToScreen(engine_, x, y); }

  void PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
            UpdateScreenSize();
          else if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT && TakeLiveInput())
            pump_.PointerDown(ToScreen(e.button.x, e.button.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT && TakeLiveInput()) pump_.PointerUp(ToScreen(e.button.x, e.button.y));
          break;
        case SDL_MOUSEMOTION:
          // Hovering is no hand taking over: only presses, releases and keys are.
          if (!ScriptPlaying()) pump_.PointerMove(ToScreen(e.motion.x, e.motion.y));
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          if (e.key.repeat) break;
          if (e.key.keysym.sym == SDLK_F11) {
            if (e.type == SDL_KEYDOWN) host_.ToggleFullscreen();
            break;
          }
          if (TakeLiveInput()) pump_.Key(KeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
          break;
        }
        default: break;
      }
    }
  }

  bool ScriptPlaying() const { return scripted_ && !script_.Finished(); }

  // How long the coming frame lasts. A screenshot and a playing script advance as a headless
  // run would (the script's own times, else 1/60 s), so the picture and the replay match it;
  // live play advances by the real time since the last frame.
  float NextFrameSeconds(bool screenshot, Uint64 ticksPerSecond) {
    const Uint64 now = SDL_GetPerformanceCounter();
    const bool first = lastFrameAt_ == 0;
    const double elapsed = first ? kFrameSeconds : static_cast<double>(now - lastFrameAt_) / ticksPerSecond;
    lastFrameAt_ = now;
    if (screenshot || ScriptPlaying()) return script_.FrameSeconds(engine_.FrameCount(), kFrameSeconds);
    return std::clamp(static_cast<float>(elapsed), kMinFrameSeconds, kMaxFrameSeconds);
  }

  bool RunIsOver(bool screenshot, double startNow) const {
    if (screenshot) return false;  // the screenshot's own wait decides
    if (opts_.runSeconds > 0) return engine_.Now() - startNow + 1e-6 >= opts_.runSeconds;
    if (!scripted_) return false;
    if (auto end = script_.EndFrame()) return engine_.FrameCount() >= *end;
    return script_.Finished() && engine_.FrameCount() > script_.LastFrame() + kFramesAfterScript;
  }

  // The window's own pointer and keys count only once no script is playing.
  bool TakeLiveInput() {
    if (ScriptPlaying()) return false;
    liveInput_ = true;
    return true;
  }

  void FlushRecord(float frameSeconds) {
    if (!record_.is_open()) {
      pump_.TakeEvents();
      return;
    }
    // A time line only when the frame time changes: a run at a steady 1/60 s records none.
    if (frameSeconds != recordedSeconds_) {
      InputEvent t;
      t.kind = InputEvent::Kind::FrameTime;
      t.frame = engine_.FrameCount() - 1;
      t.seconds = frameSeconds;
      record_ << InputScript::Format(t) << "\n";
      recordedSeconds_ = frameSeconds;
    }
    // Script lines keep their frames: replayed, they are deferred exactly as they were here.
    const std::vector<InputEvent>& scripted = script_.Events();
    for (; recordedScript_ < scripted.size() && scripted[recordedScript_].frame < engine_.FrameCount();
         ++recordedScript_)
      record_ << InputScript::Format(scripted[recordedScript_]) << "\n";
    for (const InputEvent& ev : pump_.TakeEvents()) record_ << InputScript::Format(ev) << "\n";
  }

  Engine& engine_;
  WindowOptions opts_;
  WindowHost host_;
  RenderModule* render_ = nullptr;
  InputPump pump_;
  InputScript script_;
  bool scripted_ = false;
  bool liveInput_ = false;  // the player pressed or typed after the script was over
  size_t recordedScript_ = 0;
  float recordedSeconds_ = kFrameSeconds;  // the frame time a replay assumes so far
  Uint64 lastFrameAt_ = 0;
  std::ofstream record_;
  bool quit_ = false;
};

}  // namespace

int RunWindow(Engine& engine, const WindowOptions& opts) {
  Session s(engine, opts);
  return s.Run();
}

}  // namespace rc
