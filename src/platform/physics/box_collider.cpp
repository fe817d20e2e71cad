/*
 * Stores a box's size and asks for a new shape when it is set.
 */
#include "platform/physics.h"

namespace rc {

RC_COMPONENT(BoxCollider)

void BoxCollider::Describe(ClassBuilder<BoxCollider>& c) {
  DescribeCollider(c);
  c.Field("size", &BoxCollider::size_);
}

void BoxCollider::SetSize(Vec3 size) {
  size_ = size;
  ShapeChanged();
}

}  // namespace rc
