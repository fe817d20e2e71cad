// Gathers the standing geometry of the scene into triangles and builds one Detour tile from it.
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/nav/nav_module.h"
#include "platform/physics.h"

namespace rc {

namespace {

// Cell sizes: a quarter unit across keeps a gap between two sections a figure can pass through;
// the surface sits up to one cell height above the true floor, so 5 cm up keeps feet on it.
constexpr float kCellSize = 0.25f;
constexpr float kCellHeight = 0.05f;
constexpr float kWalkerHeight = 1.8f;
constexpr float kWalkerClimb = 0.35f;
constexpr float kWalkerRadius = 0.35f;
constexpr float kMaxSlopeDegrees = 45;

struct Soup {
  std::vector<float> verts;
  std::vector<int> tris;
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};

  void Box(const Mat4& toWorld, Vec3 centre, Vec3 half) {
    const int base = static_cast<int>(verts.size() / 3);
    for (int i = 0; i < 8; ++i) {
      Vec3 local = centre + Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
      Vec3 w = Vec3(toWorld * glm::vec4(local, 1));
      verts.insert(verts.end(), {w.x, w.y, w.z});
      lo = glm::min(lo, w);
      hi = glm::max(hi, w);
    }
    // Recast takes a triangle's up from the right-hand rule over its corners, so each face is
    // wound to point away from the box's middle whatever the transform did to it.
    static const int kFaces[12][3] = {{0, 1, 2}, {1, 3, 2}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                      {2, 3, 6}, {3, 7, 6}, {0, 2, 4}, {2, 6, 4}, {1, 3, 5}, {3, 7, 5}};
    const Vec3 mid = Vec3(toWorld * glm::vec4(centre, 1));
    for (const auto& f : kFaces) {
      Vec3 a = Corner(base + f[0]), b = Corner(base + f[1]), c = Corner(base + f[2]);
      const bool outward = glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - mid) >= 0;
      tris.insert(tris.end(), {base + f[0], base + (outward ? f[1] : f[2]), base + (outward ? f[2] : f[1])});
    }
  }

  Vec3 Corner(int i) const { return Vec3(verts[3 * i], verts[3 * i + 1], verts[3 * i + 2]); }

  void Add(const Collider& c) {
    const GameObject& o = c.Owner();
    const Mat4& m = o.LocalToWorld();
    switch (c.ShapeKind()) {
      case Collider::Shape::Box: Box(m, c.Center(), static_cast<const BoxCollider&>(c).Size() * 0.5f); break;
      case Collider::Shape::Sphere: {
        // Spheres and capsules stand in as the boxes round them: close enough for walls.
        const Vec3 s = o.LossyScale();
        const float r = static_cast<const SphereCollider&>(c).Radius() *
                        std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        Box(Mat4(1), o.TransformPoint(c.Center()), Vec3(r));
        break;
      }
      case Collider::Shape::Capsule: {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        Vec3 half(cap.Radius());
        half[std::clamp(cap.Direction(), 0, 2)] = std::max(cap.Height() * 0.5f, cap.Radius());
        Box(m, c.Center(), half);
        break;
      }
    }
  }
};

bool IsGeometry(const Collider& c, bool obstacle) {
  if (c.IsTrigger() || !c.IsActiveAndEnabled()) return false;
  if (obstacle) return true;
  return c.AttachedRigidbody() == nullptr && ((Nav::WalkableLayers >> (c.Owner().Layer() & 31)) & 1);
}

struct RecastBuild {
  rcContext ctx{false};
  rcHeightfield* hf = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~RecastBuild() {
    rcFreeHeightField(hf);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

}  // namespace

void NavModule::MeshDeleter::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
void NavModule::QueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }

bool NavModule::Build(Engine& engine) {
  dirty_ = false;
  lastBuild_ = engine.Now();
  ++builds_;
  Soup soup;
  bool bounded = false;
  Vec3 blo{1e30f, 1e30f, 1e30f}, bhi{-1e30f, -1e30f, -1e30f};
  watched_.clear();
  // One walk of the scene per build: builds are rare, and a list kept up to date by every
  // collider would cost the physics code for the sake of this one reader.
  engine.VisitObjects([&](GameObject& o) {
    if (!o.ActiveInHierarchy()) return true;
    const auto* obstacle = o.GetComponent<NavMeshObstacle>();
    const bool standing = obstacle && obstacle->Enabled();
    if (standing)
      watched_.push_back({const_cast<NavMeshObstacle*>(obstacle)->SelfRef<NavMeshObstacle>(), o.Position(), {}});
    for (Collider* c : o.GetComponents<Collider>()) {
      if (!IsGeometry(*c, standing)) continue;
      soup.Add(*c);
      if (standing) watched_.back().solids.push_back(c->SelfRef<Collider>());
    }
    if (const auto* b = o.GetComponent<NavMeshBounds>(); b && b->Enabled()) {
      bounded = true;
      blo = glm::min(blo, o.Position() - b->size * 0.5f);
      bhi = glm::max(bhi, o.Position() + b->size * 0.5f);
    }
    return true;
  });

  crowd_.reset();
  query_.reset();
  mesh_.reset();
  polygons_ = 0;
  for (NavMeshAgent* a : agents_) a->slot_ = -1;
  bySlot_.clear();
  if (soup.tris.empty()) return false;

  Vec3 lo = soup.lo, hi = soup.hi;
  if (bounded) {
    lo = glm::max(lo, blo);
    hi = glm::min(hi, bhi);
    if (lo.x >= hi.x || lo.z >= hi.z || lo.y > hi.y) return false;
  }
  // Room above the highest walkable top for a figure to stand.
  hi.y += kWalkerHeight;

  rcConfig cfg{};
  cfg.cs = kCellSize;
  cfg.ch = kCellHeight;
  cfg.walkableSlopeAngle = kMaxSlopeDegrees;
  cfg.walkableHeight = static_cast<int>(std::ceil(kWalkerHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(kWalkerClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(kWalkerRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  rcVcopy(cfg.bmin, &lo.x);
  rcVcopy(cfg.bmax, &hi.x);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  RecastBuild b;
  const int nv = static_cast<int>(soup.verts.size() / 3);
  const int nt = static_cast<int>(soup.tris.size() / 3);
  std::vector<unsigned char> areas(nt, 0);
  b.hf = rcAllocHeightfield();
  if (!b.hf || !rcCreateHeightfield(&b.ctx, *b.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return false;
  rcMarkWalkableTriangles(&b.ctx, cfg.walkableSlopeAngle, soup.verts.data(), nv, soup.tris.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&b.ctx, soup.verts.data(), nv, soup.tris.data(), areas.data(), nt, *b.hf,
                            cfg.walkableClimb))
    return false;
  rcFilterLowHangingWalkableObstacles(&b.ctx, cfg.walkableClimb, *b.hf);
  rcFilterLedgeSpans(&b.ctx, cfg.walkableHeight, cfg.walkableClimb, *b.hf);
  rcFilterWalkableLowHeightSpans(&b.ctx, cfg.walkableHeight, *b.hf);
  b.chf = rcAllocCompactHeightfield();
  if (!b.chf || !rcBuildCompactHeightfield(&b.ctx, cfg.walkableHeight, cfg.walkableClimb, *b.hf, *b.chf)) return false;
  if (!rcErodeWalkableArea(&b.ctx, cfg.walkableRadius, *b.chf)) return false;
  // Monotone regions: several times quicker than the watershed ones and, on a city of boxes,
  // as good a surface; rebuilds happen while buildings come down, so speed wins.
  if (!rcBuildRegionsMonotone(&b.ctx, *b.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
  b.cset = rcAllocContourSet();
  if (!b.cset || !rcBuildContours(&b.ctx, *b.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.cset)) return false;
  b.pmesh = rcAllocPolyMesh();
  if (!b.pmesh || !rcBuildPolyMesh(&b.ctx, *b.cset, cfg.maxVertsPerPoly, *b.pmesh)) return false;
  b.dmesh = rcAllocPolyMeshDetail();
  if (!b.dmesh ||
      !rcBuildPolyMeshDetail(&b.ctx, *b.pmesh, *b.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *b.dmesh))
    return false;
  if (b.pmesh->npolys == 0) return false;
  for (int i = 0; i < b.pmesh->npolys; ++i) b.pmesh->flags[i] = b.pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

  dtNavMeshCreateParams p{};
  p.verts = b.pmesh->verts;
  p.vertCount = b.pmesh->nverts;
  p.polys = b.pmesh->polys;
  p.polyAreas = b.pmesh->areas;
  p.polyFlags = b.pmesh->flags;
  p.polyCount = b.pmesh->npolys;
  p.nvp = b.pmesh->nvp;
  p.detailMeshes = b.dmesh->meshes;
  p.detailVerts = b.dmesh->verts;
  p.detailVertsCount = b.dmesh->nverts;
  p.detailTris = b.dmesh->tris;
  p.detailTriCount = b.dmesh->ntris;
  p.walkableHeight = kWalkerHeight;
  p.walkableRadius = kWalkerRadius;
  p.walkableClimb = kWalkerClimb;
  rcVcopy(p.bmin, b.pmesh->bmin);
  rcVcopy(p.bmax, b.pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) return false;
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return false;
  }
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.get(), 4096))) return false;
  mesh_ = std::move(mesh);
  query_ = std::move(query);
  polygons_ = b.pmesh->npolys;
  ResetCrowd();
  return true;
}

}  // namespace rc
