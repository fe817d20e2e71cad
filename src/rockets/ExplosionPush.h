#pragma once
// The one-query pushes shared by the wreck, coin and block pushes: find the bodies with a tag
// around a point and throw them.
#include <functional>
#include <string_view>

#include "platform/math.h"

namespace rc {
class GameObject;
namespace Blast {
/// Pushes every body tagged `tag` (on its collider's own object) within `radius` of `centre`
/// with `power`, when `accept` (if given) agrees. A body with several colliders is pushed once
/// per collider found.
void PushTagged(Vec3 centre, float radius, float power, std::string_view tag,
                const std::function<bool(GameObject&)>& accept = {});
}  // namespace Blast
}  // namespace rc
