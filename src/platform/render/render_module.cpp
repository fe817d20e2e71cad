#include "platform/render/render_module.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/render/gl_renderer.h"

namespace rc {

RC_ENGINE_MODULE(RenderModule)

RenderModule::RenderModule() = default;
RenderModule::~RenderModule() = default;

RenderModule* RenderModule::Current() {
  return Engine::HasCurrent() ? Engine::Current().Module<RenderModule>() : nullptr;
}

void RenderModule::OnSceneUnload(Engine&) {
  // Each scene brings its own RenderSettings; one without keeps the defaults, not the last
  // scene's fog.
  fog = Render::FogState{};
}

void RenderModule::OnSceneLoaded(Engine& engine) {
  holdPictureUntil_ = engine.UnscaledNow() + kSceneSetUpSeconds;
  ++scenesLoaded_;
}

void RenderModule::SetSceneScale(float scale) {
  sceneScale_ = std::clamp(scale, 0.25f, 1.0f);
  if (gl_) gl_->SetSceneScale(sceneScale_);
}

void RenderModule::OnRender(Engine& engine) {
  frameDrawn_ = false;
  if (!suspended_ && engine.UnscaledNow() >= holdPictureUntil_) DrawNow(engine);
}

void RenderModule::DrawNow(Engine& engine) {
  if (!gl_) return;
  gl_->Render(engine, *this);
  frameDrawn_ = true;
}

void RenderModule::OnEngineStop(Engine&) {
  // The front end detaches before it drops the context; if it did not, the GL objects are
  // abandoned with the context rather than freed through a dead one.
  if (gl_) {
    gl_->Abandon();
    gl_.reset();
  }
}

GlDrawOptions GlDrawOptions::ForThisBuild() {
#ifdef __EMSCRIPTEN__
  return ForBrowser();
#else
  return GlDrawOptions{};
#endif
}

GlDrawOptions GlDrawOptions::ForBrowser() {
  GlDrawOptions o;
  o.instancing = false;
  // A 12-sided outline strays from the circle by half a pixel at this radius.
  o.coarseBelowPixels = 16;
  o.earlyDepth = true;
  // The scene's pixels are what such a renderer spends its frame on; the browser's loop lowers
  // their number when the page runs slow.
  o.offscreenScene = true;
  // Drawn on the CPU, the shadow pass and its filter were most of each frame; a phone's small
  // screen shows little of what the finer map adds.
  o.shadowMapSize = 1024;
  o.shadowTaps = 2;
  // Even so the pass costs as much as the rest of the scene, for every caster wherever it stands.
  o.shadowEveryFrames = 2;
  return o;
}

bool RenderModule::AttachWindow(int drawableWidth, int drawableHeight, std::string* error,
                                const GlDrawOptions& options) {
  auto gl = std::make_unique<render::GlRenderer>(options);
  std::string why;
  if (!gl->Init(drawableWidth, drawableHeight, &why)) {
    if (error) *error = why;
    DebugLog("render: " + why);
    return false;
  }
  gl_ = std::move(gl);
  gl_->SetSceneScale(sceneScale_);
  return true;
}

void RenderModule::ResizeWindow(int drawableWidth, int drawableHeight) {
  if (gl_) gl_->Resize(drawableWidth, drawableHeight);
}

void RenderModule::DetachWindow() { gl_.reset(); }

}  // namespace rc
