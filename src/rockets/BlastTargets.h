#pragma once
// What every explosion does to the things it finds: the shared push, and the calls into the
// sections, props and cars that other parts of the game own. Cars are reached through the
// component registry by their registered names, the same way scene data binds buttons to
// methods, so a blast works whether or not the game links a car class, and skips what a
// scene lacks.
#include <string_view>

#include "platform/math.h"
#include "platform/object.h"

namespace rc {

class Rigidbody;

namespace Blast {

/// Upward modifier of every explosion push, in world units below the centre.
inline constexpr float kUpwardsModifier = 3.0f;

/// The rigid body on `o` itself (not on a parent): explosions act only on bodies that sit on the
/// object of the collider they found.
Rigidbody* BodyOn(GameObject& o);
/// Explosion push of `power` from `centre` fading out at `radius` world units, spread over one
/// physics step.
void Push(Rigidbody& body, float power, Vec3 centre, float radius);

/// The first component on `o` registered as `className` (or derived from it), or nullptr.
Component* FindByClass(GameObject& o, std::string_view className);
/// Calls a no-argument method registered on that component; false when either is missing.
bool CallMethod(GameObject& o, std::string_view className, std::string_view method);
/// Reads a registered bool field; false when the component or the field is missing.
bool ReadBool(GameObject& o, std::string_view className, std::string_view field, bool* out);

/// Breaks a building section: PassBitBlockColor always, IsEiffelTower only when asked (TNT
/// leaves landmarks standing).
void BreakSection(GameObject& o, bool landmarksToo);
/// QuickBreak.BreakDown.
void BreakProp(GameObject& o);
/// KillCar.KillThisCar unless the car's KillCar.Used is already set.
void WreckCarOnce(GameObject& o);
/// KillCar.Used (false for an object without a KillCar).
bool CarIsWrecked(GameObject& o);

}  // namespace Blast
}  // namespace rc
