#pragma once
// The GL side of the renderer: shadow pass, instanced opaque batches, sky, sorted transparent
// objects, particles and the UI quads. Only ever used with a current GL 3.3 core (or GLES 3.0)
// context; every call it makes is in the subset the two share.
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine.h"
#include "platform/render.h"
#include "platform/render/frame_batches.h"
#include "platform/render/meshes.h"
#include "platform/render/render_module.h"
#include "platform/ui/draw_list.h"

namespace rc {
class RenderModule;
}

namespace rc::render {

class GlRenderer : private TextureSource {
 public:
  explicit GlRenderer(const GlDrawOptions& options = {})
      : instancing_(options.instancing),
        coarseBelowPixels_(options.coarseBelowPixels),
        earlyDepth_(options.earlyDepth),
        offscreenScene_(options.offscreenScene),
        shadowTaps_(std::max(1, options.shadowTaps)),
        shadowSize_(std::max(16, options.shadowMapSize)),
        shadowEveryFrames_(static_cast<uint64_t>(std::max(1, options.shadowEveryFrames))) {}
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Compiles the shaders and makes the fixed GL objects; false with a reason on failure.
  bool Init(int width, int height, std::string* error);
  void Resize(int width, int height);
  void Render(Engine& engine, RenderModule& module);
  /// With offscreenScene: the fraction of the drawable's size the 3D scene is drawn at.
  void SetSceneScale(float scale) { sceneScale_ = scale; }
  /// The context is gone: forget the GL objects instead of freeing them through it.
  void Abandon() { abandoned_ = true; }

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    const MeshData* data = nullptr;
    // Without instancing: how many copies the buffers hold, and where each slot's copies
    // start in the index buffer.
    size_t copies = 0;
    std::vector<size_t> copyFirstIndex;
  };
  struct Texture {
    GLuint id = 0;
    uint64_t version = 0;
    std::weak_ptr<const ui::Bitmap> source;
    std::shared_ptr<const ui::Bitmap> keep;  // sprite artwork is owned here
    int shape = 0;                           // drawn shape when there is no picture
  };
  // Found once when the program is linked: the frame sets these on every mesh program.
  struct MeshLocations {
    MeshLocations() = default;
    explicit MeshLocations(GLuint p);
    GLuint program = 0;
    GLint mode = -1, hasTex = -1, edges = -1, firstInstance = -1;
    GLint viewProj = -1, lightViewProj = -1, camPos = -1, lightDir = -1, lightColor = -1, ambient = -1;
    GLint shadowOn = -1, shadowStrength = -1, shadowTexel = -1, normalOffset = -1;
    GLint fogMode = -1, fogColor = -1, fogParams = -1;
  };
  struct UiRun {
    GLuint tex;
    bool clip;
    int cx, cy, cw, ch;
    int first, count;
  };
  struct View {
    Mat4 viewProj, view;
    Vec3 position, right, up, forward;
    int x, y, w, h;
    float pixelsPerUnit;
  };

  GpuMesh& Mesh(MeshKind kind, int coarse);
  void BindInstances(GpuMesh& mesh, size_t firstInstance);
  /// Without instancing: makes sure the mesh's buffers hold at least `count` copies (as many as
  /// fit under kMaxCopyVertices); returns how many they hold.
  size_t EnsureCopies(GpuMesh& mesh, size_t count);
  /// Sends the first `count` of the frame's instances.
  void UploadInstances(const std::vector<Instance>& all, size_t count);
  GLuint SpriteTexture(const Sprite* sprite, int* shape);
  uint32_t ForMaterial(const Material& m) override;
  uint32_t ForSprite(const Sprite& s, int* shape) override { return SpriteTexture(&s, shape); }
  GLuint BitmapTexture(const std::shared_ptr<const ui::Bitmap>& bmp);
  static GLuint Upload(const ui::Bitmap& bmp, GLuint existing);

  // The steps of a frame, in the order Render takes them.
  void StartStats(RenderModule& module);
  void DropTexturesOfGoneBitmaps();
  void SortCameras(RenderModule& module);
  static const Light* KeyLight(RenderModule& module);
  /// Where this frame's 3D scene is drawn: the scene framebuffer (made or resized as needed)
  /// or the screen; sets sceneTarget_, sceneW_ and sceneH_.
  void ChooseSceneTarget();
  /// Stretches the scene framebuffer onto the screen, when the scene was drawn there.
  void PresentScene();
  void ClearScreen(RenderModule& module);
  View ViewOf(const Camera& cam) const;
  void DrawCamera(Engine& engine, RenderModule& module, const Camera& cam, const Light* light, bool* shadowDone);

  void Collect(Engine& engine, RenderModule& module, const View& v, const Frustum* shadowBox);
  /// The light's view-projection for a shadow map round where `cam` looks.
  Mat4 ShadowProjection(const Light& light, const Camera& cam) const;
  /// Whether a map drawn now with `lightViewProj` would differ from the one there is.
  bool ShadowMapStale(const Mat4& lightViewProj, uint64_t lightId) const;
  void ShadowPass(const Mat4& lightViewProj, uint64_t lightId);
  void DrawBatches(const std::vector<Batch>& list, Shading onlyShading, bool include);
  void DrawRuns();
  void DrawParticles(RenderModule& module, const View& v);
  void DrawUi(Engine& engine, RenderModule& module);
  void SetFrameUniforms(Engine& engine, RenderModule& module, const View& v, const Light* light);
  void SetMeshUniforms(const MeshLocations& program, RenderModule& module, const View& v, const Light* light);
  void Draw(const BatchKey& key, size_t first, size_t count);
  void UseMeshProgram(const MeshLocations& program);
  const MeshLocations& ProgramFor(const BatchKey& key) const;
  static bool HasEdges(const BatchKey& k);

  bool abandoned_ = false;
  const bool instancing_;
  const float coarseBelowPixels_;
  const bool earlyDepth_;
  const bool offscreenScene_;
  int width_ = 0, height_ = 0;
  // With offscreenScene: the scene's framebuffer and its size, and whether it could be made
  // (if not, the scene is drawn straight onto the screen).
  float sceneScale_ = 1;
  // The colour is a texture, stretched by a draw: a renderer that draws on the CPU runs a
  // scaling blit on one thread but a draw on all of them.
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  GLuint stretchProgram_ = 0, stretchVao_ = 0;
  int sceneFboW_ = 0, sceneFboH_ = 0;
  bool sceneFboFailed_ = false;
  // This frame's target for the 3D scene and its size in pixels.
  GLuint sceneTarget_ = 0;
  int sceneW_ = 0, sceneH_ = 0;
  bool gles_ = false;
  GLuint meshProgram_ = 0, depthProgram_ = 0, particleProgram_ = 0, uiProgram_ = 0;
  // With earlyDepth: the mesh shader for untextured solids, without discard and made for one
  // shading each (and for lit faces, with or without edges), indexed by SolidVariant.
  enum SolidVariant { kSolidLit, kSolidLitEdges, kSolidUnlit, kSolidSky, kSolidVariants };
  std::vector<MeshLocations> solids_;
  MeshLocations meshLocs_, depthLocs_;
  const MeshLocations* current_ = &meshLocs_;
  GLuint instanceVbo_ = 0, particleVao_ = 0, particleVbo_ = 0, cornerVbo_ = 0;
  GLuint uiVao_ = 0, uiVbo_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  GLuint whiteTex_ = 0;
  // Without instancing: the frame's instances as texels (kInstancesPerRow a row, rows of them
  // allocated), the first-instance uniform of the program in use, and particles as plain
  // triangles.
  GLuint instanceTex_ = 0;
  int instanceTexRows_ = 0;
  std::vector<float> particleCorners_;
  static constexpr int kInstancesPerRow = 256;
  static constexpr size_t kMaxCopyVertices = size_t(1) << 18;
  const int shadowTaps_;
  const int shadowSize_;
  const uint64_t shadowEveryFrames_;
  std::unordered_map<int, GpuMesh> meshes_;
  std::unordered_map<const ui::Bitmap*, Texture> bitmapTextures_;
  std::unordered_map<std::string, Texture> spriteTextures_;
  uint64_t frame_ = 0;
  static constexpr uint64_t kTextureSweepFrames = 120;  // two seconds at 60 frames a second

  // Frame scratch, kept between frames so a steady scene allocates nothing.
  FrameBatches batches_;
  Engine* engine_ = nullptr;  // during Render, for the material textures' sprites
  std::vector<Vec4> particleData_;
  std::vector<float> uiVerts_;
  std::vector<UiRun> uiRuns_;
  std::vector<Camera*> cams_;
  Mat4 lightViewProj_{1.0f};
  bool shadowsOn_ = false;
  // The frame the shadow map was last brought up to date (0: never), and what it was drawn
  // from: the light, and the batches' meshes and casters' matrices (instances from
  // FrameBatches::Shadow(), as drawn).
  uint64_t shadowFrame_ = 0;
  uint64_t shadowLightId_ = 0;
  std::vector<std::pair<BatchKey, size_t>> drawnCasterBatches_;
  std::vector<Instance> drawnCasters_;
  float shadowStrength_ = 0;
  Render::FrameStats* stats_ = nullptr;
};

}  // namespace rc::render
