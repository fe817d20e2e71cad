// Only the browser build has a page to run in; the desktop build compiles this file to nothing.
#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include "platform/browser.h"
#include "platform/engine.h"
#include "platform/frontend/input_pump.h"
#include "platform/frontend/pointer_arbiter.h"
#include "platform/frontend/window_host.h"
#include "platform/prefs.h"
#include "platform/render/render_module.h"
#include "platform/render/scene_scale.h"
#include "platform/window.h"

namespace rc {
namespace {

// The same clamp as the desktop window: a stalled tab (or one coming back from the background)
// plays as one long frame of all the fixed steps a frame may owe, not a jump.
constexpr float kMaxFrameSeconds = Engine::kFixedStep * Engine::kMaxStepsPerFrame;
constexpr float kMinFrameSeconds = 1.0f / 1000.0f;
// The first frame has no previous one to measure from.
constexpr float kFirstFrameSeconds = 1.0f / 60.0f;

std::string KeyName(SDL_Keycode key) {
  std::string n = SDL_GetKeyName(key);
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return n;
}

class BrowserSession {
 public:
  BrowserSession(Engine& engine, const BrowserLoop& loop) : engine_(engine), loop_(loop) {}

  void HoldAt(long long frame) { loop_.holdAt = frame; }

  bool Start() {
    // SDL would also report each touch as a mouse press (marked, and ignored by the arbiter
    // anyway); the finger alone is the pointer.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    WindowOptions w;
    w.gles = true;
    // The page sizes the canvas; a resizable window follows it.
    w.resizable = true;
    // Swap timing belongs to the browser's loop, which does not exist yet at this point.
    w.vsync = false;
    // Measured in headless Chromium's software rasteriser, multisampling made each frame 1.4
    // times as long; a phone's screen, at two or three device pixels a point, shows little
    // of the jagged edges it smooths.
    w.multisample = false;
    w.width = std::max(1, static_cast<int>(cssW));
    w.height = std::max(1, static_cast<int>(cssH));
    std::string error;
    if (!host_.Open(w, &error)) return Fail(error);
    render_ = engine_.Module<RenderModule>();
    int dw = 0, dh = 0;
    host_.DrawableSize(&dw, &dh);
    if (!render_ || !render_->AttachWindow(dw, dh, &error)) return Fail(render_ ? error : "no render module");
    UpdateScreenSize();
    if (loop_.sceneScale > 0) render_->SetSceneScale(loop_.sceneScale);
    return true;
  }

  float SceneScale() const { return render_ ? render_->SceneScale() : 1; }

  void Frame() {
    // Held: the events stay queued, so a touch sent meanwhile lands in the held frame itself.
    if (loop_.holdAt >= 0 && engine_.FrameCount() >= static_cast<uint64_t>(loop_.holdAt)) return;
    pump_.BeginFrame(engine_.FrameCount());
    PollEvents();
    const double nowMs = emscripten_get_now();
    float seconds = lastMs_ < 0 ? kFirstFrameSeconds
                                : std::clamp(static_cast<float>((nowMs - lastMs_) / 1000.0), kMinFrameSeconds,
                                             kMaxFrameSeconds);
    if (loop_.frameSeconds > 0) seconds = loop_.frameSeconds;
    if (lastMs_ >= 0) AdaptSceneScale(static_cast<float>(nowMs - lastMs_));
    lastMs_ = nowMs;
    pump_.EndFrame(engine_);
    engine_.Frame(seconds);
    // Nothing records a browser session; the pump's copy of the input is dropped each frame.
    pump_.TakeEvents();
    // The browser shows the canvas when the callback returns: there is no swap to make, and an
    // undrawn frame leaves the last picture on screen.
    if (!ready_) {
      ready_ = true;
      EM_ASM(if (Module.onGameReady) Module.onGameReady(););
    }
    if (engine_.QuitRequested()) emscripten_cancel_main_loop();
  }

 private:
  bool Fail(const std::string& why) {
    std::cerr << "browser: " << why << "\n";
    if (render_) render_->DetachWindow();
    host_.Close();
    return false;
  }

  // The gap between the frames the page really shows decides (not the clamped game time).
  void AdaptSceneScale(float gapMs) {
    if (loop_.sceneScale > 0) return;
    if (render_->ScenesLoaded() != scenesSeen_) {
      scenesSeen_ = render_->ScenesLoaded();
      sceneScale_.SceneLoaded();
    }
    if (sceneScale_.Frame(gapMs)) render_->SetSceneScale(sceneScale_.Scale());
  }

  // The engine's screen is the canvas in CSS pixels, as on the desktop it is the window in
  // points; the picture is drawn at the device's own resolution.
  void UpdateScreenSize() { host_.FitScreen(engine_, *render_); }

  // Mouse positions are in canvas CSS pixels from the top left; the engine's from the bottom.
  Vec2 MouseToScreen(int x, int y) const { return host_.ToScreen(engine_, x, y); }

  // Finger positions are fractions of the canvas, from the top left.
  Vec2 FingerToScreen(float x, float y) const {
    const float w = static_cast<float>(engine_.Config().screenWidth);
    const float h = static_cast<float>(engine_.Config().screenHeight);
    return Vec2(std::clamp(x, 0.0f, 1.0f) * (w - 1), (1.0f - std::clamp(y, 0.0f, 1.0f)) * (h - 1));
  }

  void PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
            UpdateScreenSize();
          break;
        case SDL_FINGERDOWN: pointer_.FingerDown(e.tfinger.fingerId, FingerToScreen(e.tfinger.x, e.tfinger.y)); break;
        case SDL_FINGERMOTION: pointer_.FingerMove(e.tfinger.fingerId, FingerToScreen(e.tfinger.x, e.tfinger.y)); break;
        case SDL_FINGERUP: pointer_.FingerUp(e.tfinger.fingerId, FingerToScreen(e.tfinger.x, e.tfinger.y)); break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT)
            pointer_.MouseDown(e.button.which == SDL_TOUCH_MOUSEID, MouseToScreen(e.button.x, e.button.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT)
            pointer_.MouseUp(e.button.which == SDL_TOUCH_MOUSEID, MouseToScreen(e.button.x, e.button.y));
          break;
        case SDL_MOUSEMOTION:
          pointer_.MouseMove(e.motion.which == SDL_TOUCH_MOUSEID, MouseToScreen(e.motion.x, e.motion.y));
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          if (!e.key.repeat) pump_.Key(KeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
          break;
        default: break;
      }
    }
  }

  Engine& engine_;
  BrowserLoop loop_;
  WindowHost host_;
  RenderModule* render_ = nullptr;
  InputPump pump_;
  PointerArbiter pointer_{pump_};
  double lastMs_ = -1;
  bool ready_ = false;
  render::SceneScaleController sceneScale_;
  uint64_t scenesSeen_ = 0;
};

void Tick(void* session) { static_cast<BrowserSession*>(session)->Frame(); }

BrowserSession* g_session = nullptr;

// What the page's script reads (window.rubble): the running engine, or nothing before it.
Engine* Running() { return Engine::HasCurrent() ? &Engine::Current() : nullptr; }

}  // namespace

int RunBrowser(Engine& engine, const BrowserLoop& loop) {
  // Like the engine, the session lives as long as the page: main() is left for good below.
  auto* session = new BrowserSession(engine, loop);
  if (!session->Start()) {
    delete session;
    return 1;
  }
  g_session = session;
  emscripten_set_main_loop_arg(&Tick, session, 0, 1);
  return 0;
}

}  // namespace rc

extern "C" {

EMSCRIPTEN_KEEPALIVE double rubble_frame() {
  rc::Engine* e = rc::Running();
  return e ? static_cast<double>(e->FrameCount()) : 0;
}

// Moves the hold: no frame numbered `frame` or later runs until the next call; below 0, none.
EMSCRIPTEN_KEEPALIVE void rubble_hold_at(double frame) {
  if (rc::g_session) rc::g_session->HoldAt(frame < 0 ? -1 : static_cast<long long>(frame));
}

// The fraction of the canvas the 3D scene is drawn at now.
EMSCRIPTEN_KEEPALIVE double rubble_scene_scale() { return rc::g_session ? rc::g_session->SceneScale() : 1; }

EMSCRIPTEN_KEEPALIVE const char* rubble_scene() {
  rc::Engine* e = rc::Running();
  return e ? e->ActiveSceneName().c_str() : "";
}

EMSCRIPTEN_KEEPALIVE int rubble_errors() {
  rc::Engine* e = rc::Running();
  return e ? static_cast<int>(e->Errors().size()) : 0;
}

EMSCRIPTEN_KEEPALIVE int rubble_pref_has(const char* key) {
  rc::Engine* e = rc::Running();
  return e && e->Prefs().Has(key) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE double rubble_pref(const char* key) {
  rc::Engine* e = rc::Running();
  if (!e) return 0;
  const auto& all = e->Prefs().All();
  auto it = all.find(key);
  if (it == all.end()) return 0;
  if (std::holds_alternative<int>(it->second)) return std::get<int>(it->second);
  return std::get<float>(it->second);
}

// Where a named button is, as fractions of the canvas from its top left (x, then y, in the
// two floats at `out`); 0 when no such button is on screen.
EMSCRIPTEN_KEEPALIVE int rubble_button(const char* name, float* out) {
  rc::Engine* e = rc::Running();
  if (!e || !e->locateUiElement) return 0;
  std::optional<rc::Vec2> at = e->locateUiElement(name);
  if (!at) return 0;
  out[0] = at->x / static_cast<float>(e->Config().screenWidth);
  out[1] = 1.0f - at->y / static_cast<float>(e->Config().screenHeight);
  return 1;
}
}
#endif
