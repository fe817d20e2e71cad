/*
 * Filters one overlap query by tag, then body, then the caller's test, and pushes what is left.
 */
#include "rockets/ExplosionPush.h"

#include <vector>

#include "platform/physics.h"
#include "rockets/BlastTargets.h"

namespace rc::Blast {

void PushTagged(Vec3 centre, float radius, float power, std::string_view tag,
                const std::function<bool(GameObject&)>& accept) {
  std::vector<Collider*> found;
  Physics::OverlapSphere(centre, radius, found);
  for (Collider* col : found) {
    GameObject& o = col->Owner();
    if (!o.CompareTag(tag)) continue;
    Rigidbody* body = BodyOn(o);
    if (!body) continue;
    // An empty std::function tests false, so without a test every tagged body is pushed.
    if (accept && !accept(o)) continue;
    Push(*body, power, centre, radius);
  }
}

}  // namespace rc::Blast
