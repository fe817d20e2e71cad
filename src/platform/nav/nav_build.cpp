// Gathers the standing geometry of the scene into triangles and builds the Detour tiles from it.
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>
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
const int kWalkableRadiusCells = static_cast<int>(std::ceil(kWalkerRadius / kCellSize));
// Cells round a tile that are rasterised with it, so that erosion and region edges at its sides
// agree with its neighbours'.
const int kBorderCells = kWalkableRadiusCells + 3;
// Eight units a side. A tile's cost goes with its area and its border's, so smaller tiles make
// the rebuild under a fallen section cheaper but the whole build dearer; at 48 cells the
// rebuilds while a block of flats came down were still the worst frames of a run.
constexpr int kTileCells = 32;
// Polygon references are 32 bits: tile, polygon and salt bits must share them, and the salt
// needs ten. Twelve bits of polygons per tile leave room for 1024 tiles.
constexpr int kPolyBits = 12;
constexpr int kMaxTiles = 1024;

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

struct NavModule::Soup {
  std::vector<float> verts;
  std::vector<int> tris;  // twelve triangles a box
  struct Bounds {
    Vec3 lo, hi;
  };
  std::vector<Bounds> boxes;  // world box round each box's triangles, to pick a tile's
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};

  void Box(const Mat4& toWorld, Vec3 centre, Vec3 half) {
    const int base = static_cast<int>(verts.size() / 3);
    Bounds b{Vec3(1e30f), Vec3(-1e30f)};
    for (int i = 0; i < 8; ++i) {
      Vec3 local = centre + Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
      Vec3 w = Vec3(toWorld * glm::vec4(local, 1));
      verts.insert(verts.end(), {w.x, w.y, w.z});
      b.lo = glm::min(b.lo, w);
      b.hi = glm::max(b.hi, w);
    }
    boxes.push_back(b);
    lo = glm::min(lo, b.lo);
    hi = glm::max(hi, b.hi);
    // Recast takes a triangle's up from the right-hand rule over its corners, so each face is
    // wound to point away from the box's middle whatever the transform did to it.
    static const int kFaces[12][3] = {{0, 1, 2}, {1, 3, 2}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                      {2, 3, 6}, {3, 7, 6}, {0, 2, 4}, {2, 6, 4}, {1, 3, 5}, {3, 7, 5}};
    const Vec3 mid = Vec3(toWorld * glm::vec4(centre, 1));
    for (const auto& f : kFaces) {
      Vec3 a = Corner(base + f[0]), b1 = Corner(base + f[1]), c = Corner(base + f[2]);
      const bool outward = glm::dot(glm::cross(b1 - a, c - a), (a + b1 + c) / 3.0f - mid) >= 0;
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

void NavModule::MeshDeleter::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
void NavModule::QueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }

bool NavModule::Gather(Engine& engine, Soup& soup, std::vector<Watched>& standing, Vec3& boundsLo, Vec3& boundsHi) {
  bool bounded = false;
  boundsLo = Vec3(1e30f);
  boundsHi = Vec3(-1e30f);
  // One walk of the scene per build: builds are rare, and a list kept up to date by every
  // collider would cost the physics code for the sake of this one reader.
  engine.VisitObjects([&](GameObject& o) {
    if (!o.ActiveInHierarchy()) return true;
    const auto* obstacle = o.GetComponent<NavMeshObstacle>();
    const bool isStanding = obstacle && obstacle->Enabled();
    const size_t firstBox = soup.boxes.size();
    if (isStanding)
      standing.push_back({const_cast<NavMeshObstacle*>(obstacle)->SelfRef<NavMeshObstacle>(),
                          o.Position(),
                          {},
                          Vec3(1e30f),
                          Vec3(-1e30f)});
    for (Collider* c : o.GetComponents<Collider>()) {
      if (!IsGeometry(*c, isStanding)) continue;
      soup.Add(*c);
      if (isStanding) standing.back().solids.push_back(c->SelfRef<Collider>());
    }
    if (isStanding)
      for (size_t i = firstBox; i < soup.boxes.size(); ++i) {
        standing.back().lo = glm::min(standing.back().lo, soup.boxes[i].lo);
        standing.back().hi = glm::max(standing.back().hi, soup.boxes[i].hi);
      }
    if (const auto* b = o.GetComponent<NavMeshBounds>(); b && b->Enabled()) {
      bounded = true;
      boundsLo = glm::min(boundsLo, o.Position() - b->size * 0.5f);
      boundsHi = glm::max(boundsHi, o.Position() + b->size * 0.5f);
    }
    return true;
  });
  return bounded;
}

void NavModule::SoupDeleter::operator()(Soup* s) const { delete s; }

bool NavModule::Build(Engine& engine) { return BeginBuild(engine) && LayTiles(std::numeric_limits<int>::max()); }

bool NavModule::BeginBuild(Engine& engine) {
  dirty_ = false;
  obstaclesChanged_ = false;
  lastBuild_ = engine.Now();
  ++builds_;
  std::unique_ptr<Soup, SoupDeleter> gathered(new Soup);
  Soup& soup = *gathered;
  Vec3 blo, bhi;
  watched_.clear();
  const bool bounded = Gather(engine, soup, watched_, blo, bhi);

  crowd_.reset();
  query_.reset();
  mesh_.reset();
  laying_.reset();
  nextTile_ = 0;
  polygons_ = 0;
  tilePolygons_.clear();
  grid_ = {};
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

  TileGrid g;
  g.lo = lo;
  g.hi = hi;
  for (g.tileCells = kTileCells;; g.tileCells *= 2) {
    g.tileSize = g.tileCells * kCellSize;
    g.across = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / g.tileSize)));
    g.deep = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / g.tileSize)));
    if (g.across * g.deep <= kMaxTiles) break;
  }
  dtNavMeshParams np{};
  rcVcopy(np.orig, &lo.x);
  np.tileWidth = np.tileHeight = g.tileSize;
  np.maxTiles = g.across * g.deep;
  np.maxPolys = 1 << kPolyBits;
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(&np))) return false;
  mesh_ = std::move(mesh);
  grid_ = g;
  tilePolygons_.assign(static_cast<size_t>(g.across) * g.deep, 0);
  laying_ = std::move(gathered);
  return true;
}

bool NavModule::LayTiles(int most) {
  if (!laying_) return HasMesh();
  const int count = grid_.across * grid_.deep;
  for (; nextTile_ < count && most > 0; ++nextTile_, --most)
    BuildTile(*laying_, nextTile_ % grid_.across, nextTile_ / grid_.across);
  if (nextTile_ < count) return false;
  laying_.reset();
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
  if (polygons_ == 0 || !query || dtStatusFailed(query->init(mesh_.get(), 4096))) {
    mesh_.reset();
    polygons_ = 0;
    tilePolygons_.clear();
    grid_ = {};
    return false;
  }
  query_ = std::move(query);
  ResetCrowd();
  return true;
}

bool NavModule::Update(Engine& engine) {
  if (dirty_ || !mesh_) return BeginBuild(engine) && LayTiles(kTilesPerFrame);
  obstaclesChanged_ = false;
  lastBuild_ = engine.Now();
  Soup soup;
  std::vector<Watched> standing;
  Vec3 blo, bhi;
  Gather(engine, soup, standing, blo, bhi);

  // A tile is wanted when a changed obstacle reaches into it or into the border rasterised
  // with it, where it stood when last built or where it stands now.
  std::vector<char> wanted(tilePolygons_.size(), 0);
  const float reach = kBorderCells * kCellSize;
  auto want = [&](Vec3 lo, Vec3 hi) {
    if (lo.x > hi.x) return;  // an obstacle without solids puts nothing in the surface
    auto tile = [&](float x, float origin, int count) {
      return std::clamp(static_cast<int>(std::floor((x - origin) / grid_.tileSize)), 0, count - 1);
    };
    const int x0 = tile(lo.x - reach, grid_.lo.x, grid_.across), x1 = tile(hi.x + reach, grid_.lo.x, grid_.across);
    const int z0 = tile(lo.z - reach, grid_.lo.z, grid_.deep), z1 = tile(hi.z + reach, grid_.lo.z, grid_.deep);
    for (int tz = z0; tz <= z1; ++tz)
      for (int tx = x0; tx <= x1; ++tx) wanted[static_cast<size_t>(tz) * grid_.across + tx] = 1;
  };
  std::unordered_map<const NavMeshObstacle*, const Watched*> before;
  for (const Watched& w : watched_) {
    if (Changed(w)) want(w.lo, w.hi);
    else before[w.obstacle.Get()] = &w;
  }
  std::vector<Watched> next;
  next.reserve(standing.size());
  for (Watched& now : standing) {
    // An unchanged one keeps where it was built, so that small pushes cannot add up unseen.
    if (auto it = before.find(now.obstacle.Get()); it != before.end()) {
      next.push_back(*it->second);
      continue;
    }
    want(now.lo, now.hi);
    next.push_back(std::move(now));
  }
  watched_ = std::move(next);

  bool any = false;
  for (int tz = 0; tz < grid_.deep; ++tz)
    for (int tx = 0; tx < grid_.across; ++tx)
      if (wanted[static_cast<size_t>(tz) * grid_.across + tx]) {
        BuildTile(soup, tx, tz);
        any = true;
      }
  if (!any) return true;
  ++builds_;
  if (polygons_ == 0) {
    // Nothing left to walk on: as after a whole build that found nothing.
    crowd_.reset();
    query_.reset();
    mesh_.reset();
    tilePolygons_.clear();
    grid_ = {};
    for (NavMeshAgent* a : agents_) a->slot_ = -1;
    bySlot_.clear();
    return false;
  }
  // Every agent takes its place and its path again on the new surface, as after a whole build.
  ResetCrowd();
  return true;
}

void NavModule::BuildTile(const Soup& soup, int tx, int tz) {
  ++tilesBuilt_;
  const size_t index = static_cast<size_t>(tz) * grid_.across + tx;
  if (dtTileRef old = mesh_->getTileRefAt(tx, tz, 0)) mesh_->removeTile(old, nullptr, nullptr);
  polygons_ -= tilePolygons_[index];
  tilePolygons_[index] = 0;

  rcConfig cfg{};
  cfg.cs = kCellSize;
  cfg.ch = kCellHeight;
  cfg.walkableSlopeAngle = kMaxSlopeDegrees;
  cfg.walkableHeight = static_cast<int>(std::ceil(kWalkerHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(kWalkerClimb / cfg.ch));
  cfg.walkableRadius = kWalkableRadiusCells;
  cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  cfg.tileSize = grid_.tileCells;
  cfg.borderSize = kBorderCells;
  cfg.width = cfg.height = cfg.tileSize + 2 * cfg.borderSize;
  const float pad = cfg.borderSize * cfg.cs;
  cfg.bmin[0] = grid_.lo.x + tx * grid_.tileSize - pad;
  cfg.bmin[1] = grid_.lo.y;
  cfg.bmin[2] = grid_.lo.z + tz * grid_.tileSize - pad;
  cfg.bmax[0] = grid_.lo.x + (tx + 1) * grid_.tileSize + pad;
  cfg.bmax[1] = grid_.hi.y;
  cfg.bmax[2] = grid_.lo.z + (tz + 1) * grid_.tileSize + pad;

  std::vector<int> tris;
  for (size_t i = 0; i < soup.boxes.size(); ++i) {
    const Soup::Bounds& b = soup.boxes[i];
    if (b.hi.x < cfg.bmin[0] || b.lo.x > cfg.bmax[0] || b.hi.z < cfg.bmin[2] || b.lo.z > cfg.bmax[2]) continue;
    tris.insert(tris.end(), soup.tris.begin() + 36 * i, soup.tris.begin() + 36 * (i + 1));
  }
  if (tris.empty()) return;

  RecastBuild b;
  const int nv = static_cast<int>(soup.verts.size() / 3);
  const int nt = static_cast<int>(tris.size() / 3);
  std::vector<unsigned char> areas(nt, 0);
  b.hf = rcAllocHeightfield();
  if (!b.hf || !rcCreateHeightfield(&b.ctx, *b.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return;
  rcMarkWalkableTriangles(&b.ctx, cfg.walkableSlopeAngle, soup.verts.data(), nv, tris.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&b.ctx, soup.verts.data(), nv, tris.data(), areas.data(), nt, *b.hf, cfg.walkableClimb))
    return;
  rcFilterLowHangingWalkableObstacles(&b.ctx, cfg.walkableClimb, *b.hf);
  rcFilterLedgeSpans(&b.ctx, cfg.walkableHeight, cfg.walkableClimb, *b.hf);
  rcFilterWalkableLowHeightSpans(&b.ctx, cfg.walkableHeight, *b.hf);
  b.chf = rcAllocCompactHeightfield();
  if (!b.chf || !rcBuildCompactHeightfield(&b.ctx, cfg.walkableHeight, cfg.walkableClimb, *b.hf, *b.chf)) return;
  if (!rcErodeWalkableArea(&b.ctx, cfg.walkableRadius, *b.chf)) return;
  // Monotone regions: several times quicker than the watershed ones and, on a city of boxes,
  // as good a surface; rebuilds happen while buildings come down, so speed wins.
  if (!rcBuildRegionsMonotone(&b.ctx, *b.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return;
  b.cset = rcAllocContourSet();
  if (!b.cset || !rcBuildContours(&b.ctx, *b.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.cset)) return;
  b.pmesh = rcAllocPolyMesh();
  if (!b.pmesh || !rcBuildPolyMesh(&b.ctx, *b.cset, cfg.maxVertsPerPoly, *b.pmesh)) return;
  b.dmesh = rcAllocPolyMeshDetail();
  if (!b.dmesh ||
      !rcBuildPolyMeshDetail(&b.ctx, *b.pmesh, *b.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *b.dmesh))
    return;
  // A tile with more polygons than its references can count would alias its neighbours'.
  if (b.pmesh->npolys == 0 || b.pmesh->npolys >= (1 << kPolyBits)) return;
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
  p.tileX = tx;
  p.tileY = tz;
  p.tileLayer = 0;
  rcVcopy(p.bmin, b.pmesh->bmin);
  rcVcopy(p.bmax, b.pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) return;
  if (dtStatusFailed(mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
    dtFree(data);
    return;
  }
  tilePolygons_[index] = b.pmesh->npolys;
  polygons_ += b.pmesh->npolys;
}

}  // namespace rc
