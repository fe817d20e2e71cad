#pragma once
// The shared vocabulary of positions, rotations and colours.
//
// World space is left-handed as seen on screen: +X right, +Y up, +Z forward (away from a camera
// with no rotation). Rotations follow the right-hand rule about their axis in that frame, so a
// positive turn about +Y swings forward towards right. Euler angles are degrees, applied Z, then
// X, then Y (roll, pitch, yaw). The renderer alone deals with OpenGL's right-handed clip space.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rc {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Red, green, blue, alpha, each 0 to 1.
using Color = glm::vec4;

/// a + b, held at the ends of int's range: stored counters come from outside the program and
/// may sit at its edge.
constexpr int AddSaturated(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  constexpr long long kMax = 2147483647LL, kMin = -kMax - 1;
  return static_cast<int>(sum > kMax ? kMax : sum < kMin ? kMin : sum);
}

namespace Dir {
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 down{0, -1, 0};
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 left{-1, 0, 0};
inline constexpr Vec3 forward{0, 0, 1};
inline constexpr Vec3 back{0, 0, -1};
inline constexpr Vec3 zero{0, 0, 0};
inline constexpr Vec3 one{1, 1, 1};
}  // namespace Dir

namespace Colors {
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color clear{0, 0, 0, 0};
}  // namespace Colors

/// The rotation that does nothing.
Quat Identity();
/// Rotation from Euler angles in degrees (Z, then X, then Y).
Quat FromEuler(Vec3 degrees);
/// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 ToEuler(Quat q);
/// Rotation whose forward (+Z) is `forward` and whose up leans towards `up`.
Quat LookRotation(Vec3 forward, Vec3 up = Dir::up);
/// Rotation of `degrees` about `axis`.
Quat AngleAxis(float degrees, Vec3 axis);

float Clamp01(float v);
float Clamp(float v, float lo, float hi);
float Lerp(float a, float b, float t);
/// Moves `current` towards `target` by at most `maxDistance` world units, never past it.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance);
float Distance(Vec3 a, Vec3 b);

/// Homogeneous matrix of a placement.
Mat4 Compose(Vec3 position, Quat rotation, Vec3 scale);

}  // namespace rc
