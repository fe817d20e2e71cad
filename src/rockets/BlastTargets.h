#pragma once
// What every explosion does to the things it finds: the shared push, and the calls into the
// sections, props and cars, each skipped when the object lacks the component its tag promises.
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace rc {

class Collider;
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

/// Breaks a building section: PassBitBlockColor always, IsEiffelTower only when asked (TNT
/// leaves landmarks standing).
void BreakSection(GameObject& o, bool landmarksToo);
/// QuickBreak.BreakDown.
void BreakProp(GameObject& o);
/// KillCar.KillThisCar unless the car's KillCar.Used is already set.
void WreckCarOnce(GameObject& o);
/// KillCar.Used (false for an object without a KillCar).
bool CarIsWrecked(GameObject& o);

/// What a kind of blast leaves alone. Rocket blasts spare nothing; a TNT crate leaves landmarks
/// standing, does not set off other crates and does not release fences.
struct Spares {
  bool landmarks = false;
  bool crates = false;
  bool fences = false;
};

/// The first-frame work of a blast at `centre`: runs the overlap query into `found` (kept by the
/// caller so its storage is reused) and acts on every collider whose object carries a body, by
/// tag, in a fixed order. Each test sees what the ones before it did: a criminal killed here is
/// already "Off" and switched off when its push is applied.
void Dispatch(Vec3 centre, float radius, float power, Spares spares, std::vector<Collider*>& found);

}  // namespace Blast
}  // namespace rc
