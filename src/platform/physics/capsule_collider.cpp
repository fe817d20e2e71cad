/*
 * Stores a capsule's radius, height and axis, and reports a changed shape after each is set.
 */
#include "platform/physics.h"

namespace rc {

RC_COMPONENT(CapsuleCollider)

void CapsuleCollider::Describe(ClassBuilder<CapsuleCollider>& c) {
  DescribeCollider(c);
  c.Field("radius", &CapsuleCollider::radius_)
      .Field("height", &CapsuleCollider::height_)
      .Field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  // Kept to an axis index from 0 to 2: -1 becomes 0, 5 becomes 2.
  direction_ = axis < 0 ? 0 : axis > 2 ? 2 : axis;
  ShapeChanged();
}

}  // namespace rc
