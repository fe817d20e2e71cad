#include "platform/physics/physics_module.h"

namespace rc::Physics {

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, int layerMask) {
  return PhysicsModule::Current().Raycast(origin, direction, maxDistance, hit, layerMask);
}

bool SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit* hit, int layerMask) {
  return PhysicsModule::Current().SphereCast(origin, radius, direction, maxDistance, hit, layerMask);
}

std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, int layerMask) {
  std::vector<Collider*> out;
  PhysicsModule::Current().OverlapSphere(centre, radius, out, layerMask);
  return out;
}

int OverlapSphere(Vec3 centre, float radius, std::vector<Collider*>& out, int layerMask) {
  return PhysicsModule::Current().OverlapSphere(centre, radius, out, layerMask);
}

void SetQueriesHitTriggers(bool hit) { PhysicsModule::Current().queriesHitTriggers = hit; }
bool QueriesHitTriggers() { return PhysicsModule::Current().queriesHitTriggers; }

void IgnoreLayerCollision(int a, int b, bool ignore) { PhysicsModule::Current().IgnoreLayerCollision(a, b, ignore); }
bool GetIgnoreLayerCollision(int a, int b) { return PhysicsModule::Current().GetIgnoreLayerCollision(a, b); }

Vec3 Gravity() { return PhysicsModule::Current().Gravity(); }
void SetGravity(Vec3 g) { PhysicsModule::Current().SetGravity(g); }

}  // namespace rc::Physics
