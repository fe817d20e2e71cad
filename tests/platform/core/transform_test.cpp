// Placement in the hierarchy: world and local space, detaching, looking and moving.
#include <gtest/gtest.h>

#include "platform/harness.h"
#include "platform/math.h"

namespace rc {
namespace {

// Builds objects in code, without scene files, and compares their placement with points worked out
// by hand. Tests that create objects declare a Harness first. ExpectNear allows a small error on
// each axis, because rotations and scales seldom come out exact. The expected values rest on
// forward being +Z, right +X and up +Y, with a positive yaw turning forward towards right.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, ChildFollowsParentAndDetachKeepsWorldPlacement) {
  Harness h;
  GameObject* parent = CreateObject("Parent");
  GameObject* child = CreateObject("Child");
  parent->SetPosition({10, 0, 0});
  parent->SetEulerAngles({0, 90, 0});
  parent->SetLocalScale({2, 2, 2});
  child->SetParent(parent, false);
  child->SetLocalPosition({0, 0, 1});
  ExpectNear(child->Position(), {12, 0, 0});  // forward of the parent is +X, scaled by 2
  EXPECT_EQ(parent->Child(0), child);
  EXPECT_EQ(parent->Child(1), nullptr);

  child->DetachToRoot();
  EXPECT_EQ(child->Parent(), nullptr);
  ExpectNear(child->Position(), {12, 0, 0});
  // The child's own scale was 1, so it has to take on the parent's 2 to look the same once
  // detached.
  ExpectNear(child->LossyScale(), {2, 2, 2});
  // Moving the former parent shows that the link is really cut.
  parent->SetPosition({0, 0, 0});
  ExpectNear(child->Position(), {12, 0, 0});
}

TEST(Transform, EulerAnglesRoundTripInDegrees) {
  const Vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 270, 0}, {10, 20, 30}, {350, 45, 5}, {80, 120, 200}};
  for (Vec3 e : cases) {
    // Different angle triples can describe one rotation, so the rotations are compared, not the
    // angles.
    Vec3 back = ToEuler(FromEuler(e));
    Quat a = FromEuler(e), b = FromEuler(back);
    // A quaternion and its negative are the same rotation, so a dot product of -1 is as good as 1.
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-4) << e.x << " " << e.y << " " << e.z;
  }
  ExpectNear(FromEuler({0, 90, 0}) * Dir::forward, Dir::right);
  ExpectNear(FromEuler({90, 0, 0}) * Dir::forward, Dir::down);
}

TEST(Transform, LookAtTranslateRotateAndMoveTowards) {
  Harness h;
  GameObject* o = CreateObject("Eye");
  o->SetPosition({0, 10, 0});
  o->LookAt({0, 10, 5});
  ExpectNear(o->Forward(), Dir::forward);
  o->LookAt({5, 10, 0});
  ExpectNear(o->Forward(), Dir::right);
  ExpectNear(o->Up(), Dir::up);
  o->Translate({0, 0, 2});  // along its own forward, now +X
  ExpectNear(o->Position(), {2, 10, 0});
  o->Translate({0, 0, 2}, Space::World);
  ExpectNear(o->Position(), {2, 10, 2});
  // Yaw turns +X on to -Z, which is back.
  o->Rotate({0, 90, 0});
  ExpectNear(o->Forward(), Dir::back);
  ExpectNear(MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
  ExpectNear(MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});  // never past the point
}

TEST(Transform, DeactivatingAParentHidesChildrenUntilBothAreActive) {
  Harness h;
  GameObject* parent = CreateObject("P");
  GameObject* child = CreateObject("C");
  child->SetParent(parent);
  parent->SetActive(false);
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(child->ActiveSelf());
  // The child's own flag is changed while the parent is off, and must still hold once the parent
  // returns.
  child->SetActive(false);
  parent->SetActive(true);
  EXPECT_FALSE(child->ActiveInHierarchy());
  child->SetActive(true);
  EXPECT_TRUE(child->ActiveInHierarchy());
}

}  // namespace
}  // namespace rc
