#pragma once
// The built-in meshes, made once in code. Kept free of GL so their shape can be checked headless.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace rc::render {

struct Vertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

/// A slice of the index list drawn with one material slot.
struct SubMesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

/// Triangles are wound so that a face seen from the side its normal points to runs
/// counter-clockwise on screen in our left-handed world; with OpenGL's z flip in the projection
/// that is GL's counter-clockwise front face.
struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<SubMesh> subMeshes;
  Vec3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
};

enum class MeshKind : int { Box, Sphere, Cylinder, Capsule, Plane, Quad, Cone, House, Tree, Disc, Ring, Count };

/// The kind for a mesh name ("box", "sphere", ...); Count for an unknown name.
MeshKind MeshKindOf(std::string_view name);
/// The mesh of a kind (built on first use, kept for the program's life).
const MeshData& BuiltinMesh(MeshKind kind);
/// Whether a kind has coarser meshes for when it is small on screen: the round ones whose
/// full mesh has hundreds of triangles.
bool HasCoarseMesh(MeshKind kind);
/// How many steps coarser than the full mesh such a kind can be drawn.
constexpr int kCoarsestStep = 2;
/// The mesh of such a kind `steps` coarser than the full one (1 to kCoarsestStep; 12 and 8
/// sides round), with the same slots and bounds (the full one for any other kind or for 0).
const MeshData& CoarseMesh(MeshKind kind, int steps = 1);

}  // namespace rc::render
