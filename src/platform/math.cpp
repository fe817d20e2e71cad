#include "platform/math.h"

#include <algorithm>
#include <cmath>

namespace rc {

Quat Identity() { return Quat(1, 0, 0, 0); }

Quat AngleAxis(float degrees, Vec3 axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

Quat FromEuler(Vec3 d) { return AngleAxis(d.y, Dir::up) * AngleAxis(d.x, Dir::right) * AngleAxis(d.z, Dir::forward); }

static float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 360.0f - 1e-4f) a = 0;
  return a;
}

Vec3 ToEuler(Quat q) {
  // Inverse of FromEuler: R = Ry * Rx * Rz, so the forward axis carries pitch and yaw and the
  // up/right axes carry the roll.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Column j is the image of basis vector j. m[2] = R * forward.
  float sx = -m[2][1];
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: yaw and roll turn about the same axis; keep roll at 0.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  float len = glm::length(forward);
  if (len < 1e-6f) return Identity();
  Vec3 z = forward / len;
  Vec3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-6f) {
    // Forward is parallel to up: any right vector will do; pick one that is stable.
    x = glm::cross(std::fabs(z.z) < 0.9f ? Dir::forward : Dir::right, z);
  }
  x = glm::normalize(x);
  Vec3 y = glm::cross(z, x);
  glm::mat3 m(x, y, z);
  return glm::normalize(glm::quat_cast(m));
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
  Vec3 d = target - current;
  float dist = glm::length(d);
  if (dist <= maxDistance || dist < 1e-9f) return target;
  return current + d / dist * maxDistance;
}

float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

Mat4 Compose(Vec3 p, Quat r, Vec3 s) {
  Mat4 m = glm::mat4_cast(r);
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(p, 1);
  return m;
}

}  // namespace rc
