/*
 * Generates the built-in shapes as vertex and index lists and hands out cached references to them.
 * Make runs a Builder over an empty MeshData; shapes break down into faces, discs, bands and
 * lathed surfaces, which add vertices through Vert and triangles through Tri, so normals and
 * winding are settled in one place. Sub-meshes mark the index range of each material slot, and the
 * bounds are measured last. BuiltinMesh and CoarseMesh keep separate caches, filled on first
 * request.
 */
#include "platform/render/meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace rc::render {
namespace {

constexpr float kPi = 3.14159265358979f;

// Appends to a mesh it does not own. Vertex numbers count from the start of the whole mesh, so
// several shapes can be added one after another.
class Builder {
 public:
  explicit Builder(MeshData& m) : m_(m) {}

  // The normal must not be zero, as it is normalised here.
  uint32_t Vert(Vec3 p, Vec3 n, Vec2 uv) {
    m_.vertices.push_back({p, glm::normalize(n), uv});
    return static_cast<uint32_t>(m_.vertices.size() - 1);
  }

  // Winding is fixed here, from the vertex normals, so that every shape below can list its
  // corners in whatever order is natural: in a left-handed world a face that runs
  // counter-clockwise as seen from outside has (b - a) x (c - a) pointing inwards.
  void Tri(uint32_t a, uint32_t b, uint32_t c) {
    const Vertex& va = m_.vertices[a];
    const Vertex& vb = m_.vertices[b];
    const Vertex& vc = m_.vertices[c];
    Vec3 n = va.normal + vb.normal + vc.normal;
    Vec3 cr = glm::cross(vb.position - va.position, vc.position - va.position);
    // For the Plane's first triangle, (-0.5, 0, -0.5), (0.5, 0, -0.5), (0.5, 0, 0.5), the cross
    // product is (0, -1, 0) against a +Y normal: the dot product is negative and the order stays.
    if (glm::dot(cr, n) > 0) std::swap(b, c);
    m_.indices.insert(m_.indices.end(), {a, b, c});
  }

  // The corners must follow the outline, since the split runs from a to c; each half then gets its
  // own winding.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }

  // One face of a box: centre, outward normal and the two half-extent axes.
  void Face(Vec3 centre, Vec3 n, Vec3 u, Vec3 v) {
    uint32_t a = Vert(centre - u - v, n, {0, 1});
    uint32_t b = Vert(centre + u - v, n, {1, 1});
    uint32_t c = Vert(centre + u + v, n, {1, 0});
    uint32_t d = Vert(centre - u + v, n, {0, 0});
    Quad(a, b, c, d);
  }

  // Faces share no vertices, which keeps the edges hard: 24 vertices and 36 indices a box.
  void Box(Vec3 centre, Vec3 half) {
    Face(centre + Vec3(half.x, 0, 0), {1, 0, 0}, {0, 0, half.z}, {0, half.y, 0});
    Face(centre - Vec3(half.x, 0, 0), {-1, 0, 0}, {0, 0, -half.z}, {0, half.y, 0});
    Face(centre + Vec3(0, half.y, 0), {0, 1, 0}, {half.x, 0, 0}, {0, 0, half.z});
    Face(centre - Vec3(0, half.y, 0), {0, -1, 0}, {half.x, 0, 0}, {0, 0, -half.z});
    Face(centre + Vec3(0, 0, half.z), {0, 0, 1}, {-half.x, 0, 0}, {0, half.y, 0});
    Face(centre - Vec3(0, 0, half.z), {0, 0, -1}, {half.x, 0, 0}, {0, half.y, 0});
  }

  // A surface of revolution about +Y through `offset`: each profile point is a radius, a height
  // and the profile's outward normal in the (radius, height) plane.
  struct ProfilePoint {
    float r, y, nr, ny;
  };
  // Needs at least two profile points, because the texture coordinate divides by rows - 1.
  void Lathe(const std::vector<ProfilePoint>& profile, int segments, Vec3 offset = Vec3(0)) {
    const int rows = static_cast<int>(profile.size());
    const uint32_t base = static_cast<uint32_t>(m_.vertices.size());
    for (int i = 0; i < rows; ++i) {
      const ProfilePoint& p = profile[i];
      // The first column is repeated at the end so that the texture runs from 0 to 1 without
      // wrapping back: 24 segments make 25 vertices a row.
      for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * s / segments;
        Vec3 dir(std::cos(a), 0, std::sin(a));
        Vec3 n = dir * p.nr + Vec3(0, p.ny, 0);
        if (glm::dot(n, n) < 1e-12f) n = Vec3(0, p.ny >= 0 ? 1 : -1, 0);
        Vert(offset + dir * p.r + Vec3(0, p.y, 0), n,
             {static_cast<float>(s) / segments, 1.0f - static_cast<float>(i) / (rows - 1)});
      }
    }
    const uint32_t stride = segments + 1;
    for (int i = 0; i + 1 < rows; ++i)
      for (int s = 0; s < segments; ++s) {
        // a and b lie on row i, d and c below them on the next. The radius is tested against a
        // small value because the sine at a sphere's bottom pole is not exactly zero in floats.
        uint32_t a = base + i * stride + s, b = a + 1, c = a + stride + 1, d = a + stride;
        // Rows that collapse to a point (sphere poles, cone tip) give one real triangle.
        if (profile[i].r < 1e-6f) Tri(a, c, d);
        else if (profile[i + 1].r < 1e-6f) Tri(a, b, c);
        else Quad(a, b, c, d);
      }
  }

  // The rim has vertices of its own even where it meets a cylinder's side, so the cap is lit flat.
  void Disc(float y, float r, bool up, int segments, Vec3 offset = Vec3(0)) {
    Vec3 n(0, up ? 1 : -1, 0);
    uint32_t centre = Vert(offset + Vec3(0, y, 0), n, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(m_.vertices.size());
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments;
      Vert(offset + Vec3(std::cos(a) * r, y, std::sin(a) * r), n,
           {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s) Tri(centre, first + s, first + s + 1);
  }

  // A flat band between two radii in XZ, facing +Y.
  void Annulus(float inner, float outer, int segments) {
    const Vec3 n(0, 1, 0);
    const uint32_t first = static_cast<uint32_t>(m_.vertices.size());
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments, c = std::cos(a), si = std::sin(a);
      // The inner edge's texture coordinates shrink with its radius, so a picture lies across the
      // ring as on a disc: with radii 0.44 and 0.5 the first pair gets 0.94 and 1.
      Vert(Vec3(c * inner, 0, si * inner), n, {0.5f + 0.5f * c * inner / outer, 0.5f + 0.5f * si * inner / outer});
      Vert(Vec3(c * outer, 0, si * outer), n, {0.5f + 0.5f * c, 0.5f + 0.5f * si});
    }
    for (int s = 0; s < segments; ++s) {
      // Even vertices are on the inner edge and odd ones on the outer, so this order walks round
      // the outline.
      uint32_t a = first + 2 * s;
      Quad(a, a + 1, a + 3, a + 2);
    }
  }

  // Full detail, 24 segments and 16 rings, comes to 425 vertices and 720 triangles; the pole rings
  // give one triangle a segment instead of two.
  void Sphere(Vec3 centre, float r, int segments, int rings) {
    std::vector<ProfilePoint> prof;
    for (int i = 0; i <= rings; ++i) {
      float t = kPi * i / rings;  // 0 at the top
      float nr = std::sin(t), ny = std::cos(t);
      prof.push_back({r * nr, r * ny, nr, ny});
    }
    Lathe(prof, segments, centre);
  }

  void Cylinder(Vec3 centre, float r, float halfHeight, int segments) {
    Lathe({{r, halfHeight, 1, 0}, {r, -halfHeight, 1, 0}}, segments, centre);
    Disc(halfHeight, r, true, segments, centre);
    Disc(-halfHeight, r, false, segments, centre);
  }

  // Calls must come in pairs without nesting: the count stays 0 until EndSubMesh, which closes the
  // latest sub-mesh.
  void BeginSubMesh() { m_.subMeshes.push_back({static_cast<uint32_t>(m_.indices.size()), 0}); }
  void EndSubMesh() {
    SubMesh& s = m_.subMeshes.back();
    s.indexCount = static_cast<uint32_t>(m_.indices.size()) - s.firstIndex;
  }

 private:
  MeshData& m_;
};

void FinishBounds(MeshData& m) {
  if (m.vertices.empty()) return;
  // Starting from a real vertex rather than zero keeps the box tight for a mesh that does not
  // surround the origin.
  m.boundsMin = m.boundsMax = m.vertices[0].position;
  for (const Vertex& v : m.vertices) {
    m.boundsMin = glm::min(m.boundsMin, v.position);
    m.boundsMax = glm::max(m.boundsMax, v.position);
  }
}

// `coarse` indexes the detail tables directly, so it must be 0 to 2; kinds without a table ignore
// it.
MeshData Make(MeshKind kind, int coarse) {
  MeshData m;
  Builder b(m);
  b.BeginSubMesh();
  switch (kind) {
    case MeshKind::Box: b.Box(Vec3(0), Vec3(0.5f)); break;
    case MeshKind::Sphere: {
      // Segment counts divisible by four and even ring counts put vertices on every axis, so
      // coarser spheres keep the same bounds.
      const int segments[] = {24, 12, 8}, rings[] = {16, 8, 6};
      b.Sphere(Vec3(0), 0.5f, segments[coarse], rings[coarse]);
      break;
    }
    case MeshKind::Cylinder: b.Cylinder(Vec3(0), 0.5f, 1.0f, 24); break;
    case MeshKind::Capsule: {
      std::vector<Builder::ProfilePoint> prof;
      const int caps[] = {8, 4, 2}, segments[] = {24, 12, 8};
      const int cap = caps[coarse];
      for (int i = 0; i <= cap; ++i) {
        float t = 0.5f * kPi * i / cap;
        prof.push_back({0.5f * std::sin(t), 0.5f + 0.5f * std::cos(t), std::sin(t), std::cos(t)});
      }
      // The first row here has the same radius and normal as the last row above but sits 1 lower;
      // the band between them is the straight side. The whole capsule runs from y = -1 to 1.
      for (int i = 0; i <= cap; ++i) {
        float t = 0.5f * kPi + 0.5f * kPi * i / cap;
        prof.push_back({0.5f * std::sin(t), -0.5f + 0.5f * std::cos(t), std::sin(t), std::cos(t)});
      }
      b.Lathe(prof, segments[coarse]);
      break;
    }
    case MeshKind::Plane: b.Face(Vec3(0), {0, 1, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}); break;
    case MeshKind::Disc: b.Disc(0, 0.5f, true, 40); break;
    case MeshKind::Ring: b.Annulus(0.44f, 0.5f, 64); break;
    case MeshKind::Quad: b.Face(Vec3(0), {0, 0, -1}, {0.5f, 0, 0}, {0, 0.5f, 0}); break;
    case MeshKind::Cone: {
      // Slant normal of a cone of radius 0.5 and height 1: (1, 0.5) normalised.
      float nr = 1 / std::sqrt(1.25f), ny = 0.5f / std::sqrt(1.25f);
      b.Lathe({{0, 0.5f, nr, ny}, {0.5f, -0.5f, nr, ny}}, 24);
      b.Disc(-0.5f, 0.5f, false, 24);
      break;
    }
    case MeshKind::House: {
      b.Box(Vec3(0), Vec3(0.5f));
      b.EndSubMesh();
      b.BeginSubMesh();
      // Pitched roof, ridge along X, overhanging the walls a little.
      const float o = 0.56f, y0 = 0.5f, y1 = 0.88f;
      // The slope rises by y1 - y0 while z falls by o, so swapping the two lengths gives a
      // perpendicular.
      Vec3 sl = glm::normalize(Vec3(0, o, y1 - y0));  // normal of the +Z slope
      Vec3 sr = Vec3(0, sl.y, -sl.z);
      auto v = [&](Vec3 p, Vec3 n, Vec2 uv) { return b.Vert(p, n, uv); };
      b.Quad(v({-o, y0, o}, sl, {0, 1}), v({o, y0, o}, sl, {1, 1}), v({o, y1, 0}, sl, {1, 0}),
             v({-o, y1, 0}, sl, {0, 0}));
      b.Quad(v({-o, y0, -o}, sr, {0, 1}), v({o, y0, -o}, sr, {1, 1}), v({o, y1, 0}, sr, {1, 0}),
             v({-o, y1, 0}, sr, {0, 0}));
      for (float x : {-0.5f, 0.5f}) {
        Vec3 n(x > 0 ? 1.0f : -1.0f, 0, 0);
        // The gable's peak stops 0.02 short of the ridge, keeping it under the roof slopes.
        b.Tri(v({x, y0, -0.5f}, n, {0, 1}), v({x, y0, 0.5f}, n, {1, 1}), v({x, y1 - 0.02f, 0}, n, {0.5f, 0}));
      }
      // Underside of the overhang, so the roof does not look hollow from low angles.
      b.Quad(v({-o, y0, -o}, {0, -1, 0}, {0, 0}), v({o, y0, -o}, {0, -1, 0}, {1, 0}), v({o, y0, o}, {0, -1, 0}, {1, 1}),
             v({-o, y0, o}, {0, -1, 0}, {0, 1}));
      break;
    }
    case MeshKind::Tree: {
      // The trunk spans y = 0 to 0.9 and the crown 0.8 to 2, so they overlap and the tree stands
      // on its origin.
      b.Cylinder(Vec3(0, 0.45f, 0), 0.09f, 0.45f, 10);
      b.EndSubMesh();
      b.BeginSubMesh();
      b.Sphere(Vec3(0, 1.4f, 0), 0.6f, 16, 10);
      break;
    }
    case MeshKind::Count: break;
  }
  b.EndSubMesh();
  FinishBounds(m);
  return m;
}

}  // namespace

MeshKind MeshKindOf(std::string_view name) {
  // The position in this list becomes the enum value, so it must keep MeshKind's order.
  static constexpr std::array<std::string_view, static_cast<int>(MeshKind::Count)> kNames = {
      "box", "sphere", "cylinder", "capsule", "plane", "quad", "cone", "house", "tree", "disc", "ring"};
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<MeshKind>(i);
  return MeshKind::Count;
}

const MeshData& BuiltinMesh(MeshKind kind) {
  // The extra slot lets Count be asked for too; it yields a mesh without vertices.
  static std::array<std::unique_ptr<MeshData>, static_cast<int>(MeshKind::Count) + 1> cache;
  auto& slot = cache[static_cast<int>(kind)];
  if (!slot) slot = std::make_unique<MeshData>(Make(kind, 0));
  return *slot;
}

bool HasCoarseMesh(MeshKind kind) { return kind == MeshKind::Sphere || kind == MeshKind::Capsule; }

const MeshData& CoarseMesh(MeshKind kind, int steps) {
  if (!HasCoarseMesh(kind) || steps <= 0) return BuiltinMesh(kind);
  steps = std::min(steps, kCoarsestStep);
  static std::array<std::unique_ptr<MeshData>, static_cast<int>(MeshKind::Count) * kCoarsestStep> cache;
  // Each kind has kCoarsestStep neighbouring slots: Sphere, kind 1, at 2 steps uses slot 1 * 2 + 1
  // = 3.
  auto& slot = cache[static_cast<size_t>(kind) * kCoarsestStep + (steps - 1)];
  if (!slot) slot = std::make_unique<MeshData>(Make(kind, steps));
  return *slot;
}

}  // namespace rc::render
