#include "platform/render/frustum.h"

#include <cmath>

namespace rc::render {

Frustum Frustum::FromViewProj(const Mat4& m) {
  // Clip space keeps a point when -w <= x, y, z <= w; each half of that is a plane in world
  // space made of the matrix's last row plus or minus one of the others.
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const Vec4 w = row(3);
  Frustum f;
  for (int axis = 0; axis < 3; ++axis) {
    f.planes_[axis * 2] = w + row(axis);
    f.planes_[axis * 2 + 1] = w - row(axis);
  }
  for (Vec4& p : f.planes_) {
    const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    // A plane the matrix squashed to nothing (a degenerate view) keeps everything.
    p = len > 0 ? p / len : Vec4(0, 0, 0, 1);
  }
  return f;
}

}  // namespace rc::render
