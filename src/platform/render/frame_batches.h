#pragma once
// The CPU half of drawing a frame: every renderer sorted into instanced batches by mesh,
// material slot, shading and texture, see-through and sprite objects ordered back to front, and
// the whole frame's instance data in one array for a single upload. Free of GL, so it runs and
// is measured headless; the textures come from whoever draws.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render.h"
#include "platform/render/frustum.h"
#include "platform/render/meshes.h"

namespace rc {
class RenderModule;
}

namespace rc::render {

/// kOutline: a mesh's silhouette rim, drawn flat from its back faces (MeshRenderer::outlineColor).
enum Shading : uint8_t { kLit = 0, kUnlit = 1, kSky = 2, kSprite = 3, kOutline = 4 };

/// Per-instance data of the mesh shader (matches its attribute locations 3 to 8).
struct Instance {
  Mat4 model;
  Color color;
  /// Lit meshes: x emission, y receives shadows. Sky: the bottom colour. Sprites: z the shape.
  /// Outlines: w how far the surface is pushed out, world units (0 for everything else).
  Vec4 params;
};

struct BatchKey {
  MeshKind mesh;
  uint8_t subMesh;
  Shading shading;
  bool castShadows;
  uint32_t texture;    // a GL texture name, 0 for none
  uint8_t coarse = 0;  // drawn with CoarseMesh(mesh, coarse); 0 full detail
  bool operator==(const BatchKey& o) const {
    return mesh == o.mesh && subMesh == o.subMesh && shading == o.shading && castShadows == o.castShadows &&
           texture == o.texture && coarse == o.coarse;
  }
};

struct Batch {
  BatchKey key;
  std::vector<Instance> instances;
  size_t first = 0;  // offset into the frame's instance array, in instances
};

/// Consecutive sorted instances that share a key: one draw call.
struct Run {
  BatchKey key;
  size_t first, count;
};

/// Where the camera stands and looks, for depth ordering and camera-facing sprites.
struct ViewBasis {
  Vec3 position, right, up, forward;
  /// Screen pixels a world unit spans at distance 1 in front of the camera.
  float pixelsPerUnit = 0;
  /// Meshes with a coarse form are drawn with it when their bounding sphere's radius is under
  /// this many pixels on screen, and with the coarsest under kCoarsestShare of it; 0 keeps
  /// every mesh at full detail.
  float coarseBelowPixels = 0;
  /// An 8-sided outline strays from its circle as far at this share of the radius as a
  /// 12-sided one at the whole.
  static constexpr float kCoarsestShare = 0.45f;
  /// What the camera can show: renderers wholly outside it are left out of the scene's
  /// batches. Null keeps everything.
  const Frustum* frustum = nullptr;
  /// The shadow map's box: the shadow casters not wholly outside it are batched for the
  /// shadow pass. Null when no shadow map is drawn from this frame.
  const Frustum* shadowBox = nullptr;
};

/// Texture names for the batches, from whoever owns the textures.
class TextureSource {
 public:
  virtual ~TextureSource() = default;
  /// The texture of a material, 0 when it has none.
  virtual uint32_t ForMaterial(const Material& m) = 0;
  /// The texture of a sprite's artwork, 0 when it is a bare shape (then `shape` says which).
  virtual uint32_t ForSprite(const Sprite& s, int* shape) = 0;
};

class FrameBatches {
 public:
  /// Rebuilds the frame's batches from every live renderer of `module` as seen from `view`.
  void Build(const RenderModule& module, const ViewBasis& view, TextureSource& textures);

  const std::vector<Batch>& Opaque() const { return opaque_; }
  const std::vector<Batch>& Sky() const { return sky_; }
  /// See-through solids and sprites, farthest first.
  const std::vector<Run>& Sorted() const { return runs_; }
  /// Shadow casters inside the shadow box, batched by mesh alone: a depth pass draws no
  /// colour. Their instances hold the model matrix only.
  const std::vector<Batch>& Shadow() const { return shadow_; }
  /// Opaque batches, then sky, then the sorted runs, then the shadow casters, at each one's
  /// `first`.
  const std::vector<Instance>& Instances() const { return upload_; }
  /// Where the shadow casters start in Instances(): whatever draws no shadow map this frame
  /// need not send them.
  size_t ShadowFirst() const { return shadowFirst_; }
  /// Instances (a renderer's slot, or its rim) left out of the scene for lying outside the
  /// frustum, and shadow casters left out for lying outside the shadow box.
  int CulledFromView() const { return culledView_; }
  int CulledFromShadow() const { return culledShadow_; }

 private:
  struct SortedItem {
    BatchKey key;
    float depth;
    Instance instance;
  };
  static Batch& BatchFor(std::vector<Batch>& list, std::unordered_map<uint64_t, size_t>& index, const BatchKey& k);

  // Kept between frames so that a steady scene allocates nothing.
  std::vector<Batch> opaque_, sky_, shadow_;
  std::unordered_map<uint64_t, size_t> opaqueIndex_, skyIndex_, shadowIndex_;
  std::vector<SortedItem> sorted_;
  std::vector<Run> runs_;
  std::vector<Instance> upload_;
  size_t shadowFirst_ = 0;
  int culledView_ = 0, culledShadow_ = 0;
};

}  // namespace rc::render
