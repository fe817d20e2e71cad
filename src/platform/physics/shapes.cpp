/*
 * Turns a collider's size and its object's world scale into a ShapeKey, and that into a Bullet
 * shape shared by colliders with an equal key. The map holds only weak references: the colliders
 * keep the shape alive, and its entry goes when the last owner lets go.
 */
#include <algorithm>

#include "platform/physics/physics_module.h"

namespace rc {

using namespace physics_detail;

void PhysicsModule::BakeShape(ColliderRec& c) {
  Vec3 s = glm::abs(c.obj->LossyScale());
  // Kept with its sign, because SyncBeforeStep compares it with LossyScale() directly; the
  // absolute value would never match on a mirrored object.
  c.bakedScale = c.obj->LossyScale();
  constexpr float kMin = 1e-4f;
  ShapeKey key{};
  key.kind = static_cast<int>(c.comp->ShapeKind());
  switch (c.comp->ShapeKind()) {
    case Collider::Shape::Box: {
      Vec3 half = glm::max(glm::abs(static_cast<BoxCollider*>(c.comp)->Size() * s) * 0.5f, Vec3(kMin));
      key.a = half.x;
      key.b = half.y;
      key.c = half.z;
      break;
    }
    case Collider::Shape::Sphere:
      key.a = std::max(static_cast<SphereCollider*>(c.comp)->Radius() * std::max({s.x, s.y, s.z}), kMin);
      break;
    case Collider::Shape::Capsule: {
      auto* cap = static_cast<CapsuleCollider*>(c.comp);
      int axis = std::clamp(cap->Direction(), 0, 2);
      float across = 0, along = s[axis];
      for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, s[i]);
      key.a = std::max(cap->Radius() * across, kMin);
      // Bullet wants the length between the cap centres: a final radius of 0.5 and height 2 at a
      // scale of 3 along the axis give 2 * 3 - 1 = 5. A capsule shorter than its two caps becomes
      // a ball.
      key.b = std::max(cap->Height() * along - 2 * key.a, 0.0f);
      key.d = static_cast<float>(axis);
      break;
    }
  }
  c.shape = SharedShape(key);
  c.shapeDirty = false;
}

std::shared_ptr<btCollisionShape> PhysicsModule::SharedShape(const ShapeKey& key) {
  auto it = shapes_.find(key);
  if (it != shapes_.end())
    if (auto shape = it->second.lock()) return shape;
  btCollisionShape* made = nullptr;
  // Overlap queries measure each kind made here in closed form (GapFrom in queries.cpp).
  switch (static_cast<Collider::Shape>(key.kind)) {
    case Collider::Shape::Box: {
      auto* box = new btBoxShape(btVector3(key.a, key.b, key.c));
      // The default margin (0.04) would round off small boxes; keep it inside the box.
      box->setMargin(std::min(0.04f, 0.5f * std::min({key.a, key.b, key.c})));
      made = box;
      break;
    }
    case Collider::Shape::Sphere: made = new btSphereShape(key.a); break;
    case Collider::Shape::Capsule:
      if (key.d == 0) made = new btCapsuleShapeX(key.a, key.b);
      else if (key.d == 1) made = new btCapsuleShape(key.a, key.b);
      else made = new btCapsuleShapeZ(key.a, key.b);
      break;
  }
  std::shared_ptr<btCollisionShape> shape(made, [this, key](btCollisionShape* p) {
    auto found = shapes_.find(key);
    // Only an expired entry is erased, since the key may by now lead to a newer, live shape. The
    // module must outlive its shapes, as this reaches into its map.
    if (found != shapes_.end() && found->second.expired()) shapes_.erase(found);
    delete p;
  });
  shapes_[key] = shape;
  return shape;
}

}  // namespace rc
