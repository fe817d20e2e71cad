#include "platform/render/frame_batches.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/render_module.h"

namespace rc::render {

Batch& FrameBatches::BatchFor(std::vector<Batch>& list, std::unordered_map<uint64_t, size_t>& index,
                              const BatchKey& k) {
  uint64_t h = static_cast<uint64_t>(k.mesh) | (static_cast<uint64_t>(k.subMesh) << 8) |
               (static_cast<uint64_t>(k.shading) << 16) | (static_cast<uint64_t>(k.castShadows) << 20) |
               (static_cast<uint64_t>(k.coarse) << 21) | (static_cast<uint64_t>(k.texture) << 24);
  auto it = index.find(h);
  if (it != index.end()) return list[it->second];
  index[h] = list.size();
  list.push_back(Batch{k, {}, 0});
  return list.back();
}

namespace {

struct Sphere {
  Vec3 centre;
  float radius;
};

// Each built-in mesh's bounding sphere in its own space, found once; a coarse mesh has the
// same bounds as its full one.
const Sphere& LocalSphere(MeshKind kind) {
  static const auto spheres = [] {
    std::vector<Sphere> all;
    for (int k = 0; k < static_cast<int>(MeshKind::Count); ++k) {
      const MeshData& d = BuiltinMesh(static_cast<MeshKind>(k));
      all.push_back({(d.boundsMin + d.boundsMax) * 0.5f, 0.5f * glm::length(d.boundsMax - d.boundsMin)});
    }
    return all;
  }();
  return spheres[static_cast<size_t>(kind)];
}

// The local sphere under the object's largest scale: it holds the mesh however the object is
// turned or squashed.
Sphere WorldSphere(MeshKind kind, const Mat4& model) {
  const Sphere& s = LocalSphere(kind);
  const float x = glm::dot(Vec3(model[0]), Vec3(model[0])), y = glm::dot(Vec3(model[1]), Vec3(model[1])),
              z = glm::dot(Vec3(model[2]), Vec3(model[2]));
  const float scale = std::sqrt(std::max(x, std::max(y, z)));
  return {Vec3(model * Vec4(s.centre, 1)), s.radius * scale};
}

}  // namespace

void FrameBatches::Build(const RenderModule& module, const ViewBasis& v, TextureSource& textures) {
  // Batches keep their vectors (and capacity) from frame to frame; only their contents go.
  for (Batch& b : opaque_) b.instances.clear();
  for (Batch& b : sky_) b.instances.clear();
  for (Batch& b : shadow_) b.instances.clear();
  sorted_.clear();
  culledView_ = culledShadow_ = 0;

  static const Material kWhite;
  for (MeshRenderer* r : module.meshes.Items()) {
    MeshKind kind = MeshKindOf(r->mesh);
    if (kind == MeshKind::Count) continue;
    const MeshData& data = BuiltinMesh(kind);
    const Mat4& model = r->Owner().LocalToWorld();
    const bool round = v.coarseBelowPixels > 0 && HasCoarseMesh(kind);
    // Nothing asks where the mesh reaches when nothing is culled and it has no coarse form.
    const Sphere bounds = v.frustum || v.shadowBox || round ? WorldSphere(kind, model) : Sphere{};
    const bool hasRim = r->outlineColor.a > 0 && r->outlineWidth > 0;
    const bool seen = !v.frustum || !v.frustum->Excludes(bounds.centre, bounds.radius);
    // The rim is the surface pushed out along its normals, so it reaches past the mesh's sphere.
    const bool rimSeen = hasRim && (!v.frustum || !v.frustum->Excludes(bounds.centre, bounds.radius + r->outlineWidth));
    const bool inShadowBox = v.shadowBox && r->castShadows && !v.shadowBox->Excludes(bounds.centre, bounds.radius);
    uint8_t coarse = 0;
    if (round) {
      const float depth = glm::dot(bounds.centre - v.position, v.forward);
      const float size = bounds.radius * v.pixelsPerUnit, below = v.coarseBelowPixels * depth;
      if (depth > bounds.radius) coarse = size < below * ViewBasis::kCoarsestShare ? 2 : size < below ? 1 : 0;
    }
    for (size_t s = 0; s < data.subMeshes.size(); ++s) {
      // A mesh with more slots than materials repeats the last one, as if painted all over.
      const MaterialRef* slot = r->materials.empty()      ? nullptr
                                : s < r->materials.size() ? &r->materials[s]
                                                          : &r->materials.back();
      const Material* mat = slot && *slot ? slot->get() : &kWhite;
      Shading sh = mat->shader == "sky"      ? kSky
                   : mat->shader == "unlit"  ? kUnlit
                   : mat->shader == "sprite" ? kSprite
                                             : kLit;
      const bool opaque = sh != kSky && !mat->Transparent() && sh != kSprite;
      if (opaque && r->castShadows && sh == kLit && v.shadowBox) {
        if (inShadowBox) {
          BatchKey caster{kind, static_cast<uint8_t>(s), kLit, true, 0, coarse};
          BatchFor(shadow_, shadowIndex_, caster).instances.push_back(Instance{model, Color{}, Vec4(0)});
        } else {
          ++culledShadow_;
        }
      }
      // The sky surrounds the camera: it is never outside the view.
      if (sh != kSky && !seen) {
        ++culledView_;
      } else {
        BatchKey key{kind,  static_cast<uint8_t>(s), sh, r->castShadows && sh == kLit, textures.ForMaterial(*mat),
                     coarse};
        Instance inst{model, mat->color, Vec4(mat->emission, r->receiveShadows ? 1.0f : 0.0f, 0, 0)};
        if (sh == kSky) {
          inst.params = mat->HasColor("_ColorBot") ? mat->GetColor("_ColorBot") : mat->color;
          BatchFor(sky_, skyIndex_, key).instances.push_back(inst);
        } else if (!opaque) {
          key.castShadows = false;
          float depth = glm::dot(Vec3(model[3]) - v.position, v.forward);
          sorted_.push_back({key, depth, inst});
        } else {
          BatchFor(opaque_, opaqueIndex_, key).instances.push_back(inst);
        }
      }
      // One rim round the whole mesh, not one per slot: the slots share the silhouette.
      if (s == 0 && hasRim && sh != kSky) {
        if (rimSeen) {
          BatchKey rim{kind, 0, kOutline, false, 0, coarse};
          BatchFor(opaque_, opaqueIndex_, rim)
              .instances.push_back(Instance{model, r->outlineColor, Vec4(0, 0, 0, r->outlineWidth)});
        } else {
          ++culledView_;
        }
      }
    }
  }

  const Mat4 camRot(Vec4(v.right, 0), Vec4(v.up, 0), Vec4(v.forward, 0), Vec4(0, 0, 0, 1));
  for (SpriteRenderer* r : module.sprites.Items()) {
    if (!r->sprite) continue;
    const GameObject& o = r->Owner();
    Mat4 model;
    if (r->billboard) {
      Vec3 ls = o.LossyScale();
      model = glm::translate(Mat4(1.0f), o.Position()) * camRot *
              glm::scale(Mat4(1.0f), Vec3(r->size.x * ls.x, r->size.y * ls.y, 1));
    } else {
      model = o.LocalToWorld() * glm::scale(Mat4(1.0f), Vec3(r->size, 1));
    }
    if (v.frustum) {
      const Sphere bounds = WorldSphere(MeshKind::Quad, model);
      if (v.frustum->Excludes(bounds.centre, bounds.radius)) {
        ++culledView_;
        continue;
      }
    }
    int shape = 0;
    uint32_t tex = textures.ForSprite(*r->sprite, &shape);
    BatchKey key{MeshKind::Quad, 0, kSprite, false, tex};
    float depth = glm::dot(o.Position() - v.position, v.forward);
    // Generated artwork already carries the sprite's own colour; only the bare shape needs it.
    Color tint = tex ? r->color : r->sprite->color * r->color;
    sorted_.push_back({key, depth, Instance{model, tint, Vec4(0, 0, static_cast<float>(shape), 0)}});
  }

  // Back to front; equal depths keep a stable order so overlapping glass does not flicker.
  std::stable_sort(sorted_.begin(), sorted_.end(),
                   [](const SortedItem& a, const SortedItem& b) { return a.depth > b.depth; });

  upload_.clear();
  for (Batch& b : opaque_) {
    b.first = upload_.size();
    upload_.insert(upload_.end(), b.instances.begin(), b.instances.end());
  }
  for (Batch& b : sky_) {
    b.first = upload_.size();
    upload_.insert(upload_.end(), b.instances.begin(), b.instances.end());
  }
  runs_.clear();
  for (const SortedItem& it : sorted_) {
    if (runs_.empty() || !(runs_.back().key == it.key)) runs_.push_back({it.key, upload_.size(), 0});
    upload_.push_back(it.instance);
    ++runs_.back().count;
  }
  shadowFirst_ = upload_.size();
  for (Batch& b : shadow_) {
    b.first = upload_.size();
    upload_.insert(upload_.end(), b.instances.begin(), b.instances.end());
  }
}

}  // namespace rc::render
