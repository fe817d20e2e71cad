/*
 * Exposes the sphere's radius as a described field and reports each new radius through
 * ShapeChanged.
 */
#include "platform/physics.h"

namespace rc {

RC_COMPONENT(SphereCollider)

void SphereCollider::Describe(ClassBuilder<SphereCollider>& c) {
  DescribeCollider(c);
  c.Field("radius", &SphereCollider::radius_);
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

}  // namespace rc
