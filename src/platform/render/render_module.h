#pragma once
// The renderer as an engine module: it knows every live renderer, camera and light, keeps the
// scene's fog settings and the frame counters, and draws through GlRenderer when the window
// front end has given it a GL context. Headless engines never get one and draw nothing.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine.h"
#include "platform/render.h"

namespace rc {

namespace render {
class GlRenderer;
}

/// An unordered set with O(1) insert, erase and a stable vector to walk each frame.
template <class T>
class LiveList {
 public:
  void Add(T* p) {
    if (index_.count(p)) return;
    index_[p] = items_.size();
    items_.push_back(p);
  }
  void Remove(T* p) {
    auto it = index_.find(p);
    if (it == index_.end()) return;
    size_t i = it->second;
    index_.erase(it);
    if (i + 1 != items_.size()) {
      items_[i] = items_.back();
      index_[items_[i]] = i;
    }
    items_.pop_back();
  }
  const std::vector<T*>& Items() const { return items_; }
  size_t Size() const { return items_.size(); }

 private:
  std::vector<T*> items_;
  std::unordered_map<T*, size_t> index_;
};

/// How the GL renderer goes about drawing a frame; the picture is the same (or, for coarse
/// meshes, the same to within a pixel).
struct GlDrawOptions {
  /// False: each batch is drawn from copies of its mesh, its instances read from a texture.
  bool instancing = true;
  /// Round meshes whose bounding sphere is under this radius in pixels are drawn with a
  /// coarser mesh; 0 keeps full detail.
  float coarseBelowPixels = 0;
  /// Untextured solids (and the sky) drawn by a shader without discard, which can never
  /// fire for them: a renderer that shades before the depth test when a shader may discard
  /// then rejects hidden fragments first.
  bool earlyDepth = false;
  /// The 3D scene drawn into a framebuffer of its own, at the scene scale set on the module
  /// (a fraction of the drawable), and stretched onto the screen before the UI is drawn at full
  /// size over it.
  bool offscreenScene = false;
  /// Texels a side of the shadow map.
  int shadowMapSize = 2048;
  /// Filter taps a side where a surface reads the shadow map.
  int shadowTaps = 4;
  /// The shadow map is brought up to date every this many frames (1: every frame; else a
  /// moving caster's shadow trails it by up to as many frames less one).
  int shadowEveryFrames = 1;
  /// The desktop's instanced full detail, or ForBrowser() in the browser build.
  static GlDrawOptions ForThisBuild();
  /// For WebGL that may be drawn on the CPU, which runs an instanced draw as one draw per
  /// instance and pays for every triangle, however small: copies, coarse meshes, a cheaper
  /// shadow map.
  static GlDrawOptions ForBrowser();
};

class RenderModule : public EngineModule {
 public:
  RenderModule();
  ~RenderModule() override;

  /// Draws after every other module has finished its frame end (the UI's draw list is ready).
  int Order() const override { return 100; }
  void OnSceneUnload(Engine&) override;
  void OnSceneLoaded(Engine&) override;
  void OnRender(Engine&) override;
  void OnEngineStop(Engine&) override;

  /// The window front end hands over a current GL context and its drawable size in pixels.
  /// Returns false (with a reason) when the context cannot run our shaders.
  bool AttachWindow(int drawableWidth, int drawableHeight, std::string* error,
                    const GlDrawOptions& options = GlDrawOptions::ForThisBuild());
  void ResizeWindow(int drawableWidth, int drawableHeight);
  /// Frees every GL object; the context must still be current.
  void DetachWindow();
  bool HasWindow() const { return gl_ != nullptr; }
  /// With GlDrawOptions::offscreenScene: the 3D scene's resolution as a fraction of the
  /// drawable's (clamped to 0.25 .. 1); without it the scene is always drawn at full size.
  void SetSceneScale(float scale);
  float SceneScale() const { return sceneScale_; }
  /// How many scenes have been loaded so far; the browser's loop restarts its judgement of the
  /// frame rate at each.
  uint64_t ScenesLoaded() const { return scenesLoaded_; }
  /// While suspended, frames run without drawing (a screenshot run draws only the frame it saves).
  void SetSuspended(bool suspended) { suspended_ = suspended; }
  /// Draws the current state now, suspended or not.
  void DrawNow(Engine& engine);
  /// Whether the last frame was drawn; the window shows only frames that were.
  bool FrameDrawn() const { return frameDrawn_; }
  /// A freshly loaded scene sets itself up over its first frames (the level is placed and the
  /// labels written on its first frame, the rocket count taken after 0.05 s); for this long in
  /// real seconds the window keeps the last picture of the scene before instead of showing a
  /// half-made level.
  static constexpr double kSceneSetUpSeconds = 0.1;

  /// The module of the running engine, or nullptr when there is no engine.
  static RenderModule* Current();

  LiveList<MeshRenderer> meshes;
  LiveList<SpriteRenderer> sprites;
  LiveList<Camera> cameras;
  LiveList<Light> lights;
  LiveList<ParticleSystem> particles;
  Render::FogState fog;
  Render::FrameStats stats;

 private:
  std::unique_ptr<render::GlRenderer> gl_;
  bool suspended_ = false;
  bool frameDrawn_ = false;
  double holdPictureUntil_ = -1;
  float sceneScale_ = 1;
  uint64_t scenesLoaded_ = 0;  // unscaled time: an advert opening at a load must still show
};

}  // namespace rc
