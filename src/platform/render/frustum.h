#pragma once
// The six planes of a view volume, for leaving out of a pass what it cannot show. Free of GL, so
// the same test runs headless.
#include "platform/math.h"

namespace rc::render {

class Frustum {
 public:
  /// The volume a view-projection matrix maps into GL's clip cube (-w..w on every axis): a
  /// camera's perspective or the light's box for the shadow map.
  static Frustum FromViewProj(const Mat4& viewProj);

  /// Whether a sphere (world units) lies wholly outside: then nothing of what it bounds can reach
  /// the picture. A sphere across a plane, or one only near a corner, counts as inside.
  bool Excludes(const Vec3& centre, float radius) const {
    for (const Vec4& p : planes_)
      if (p.x * centre.x + p.y * centre.y + p.z * centre.z + p.w < -radius) return true;
    return false;
  }

 private:
  // Normalised, pointing inwards: a point's signed distance is dot(xyz, point) + w.
  Vec4 planes_[6] = {};
};

}  // namespace rc::render
