// Hinge joints: a pendulum keeps its length, stops at its limits and reports its angle with the
// sign it documents; limits change on a live joint without losing the rest pose.
#include <cmath>

#include "physics_fixture.h"
#include "platform/content.h"
#include "platform/physics/physics_module.h"

namespace rc::test {
namespace {

constexpr float kLength = 2;
const Vec3 kPivot(0, 5, 0);

class Hinges : public PhysicsTest {
 protected:
  /// A 1 kg ball hanging sideways from a world pivot on a hinge about world z, released at rest.
  HingeJoint* Pendulum(const std::string& name, Vec3 pivot) {
    GameObject* bob = CreateObject(name);
    bob->SetPosition(pivot + Vec3(kLength, 0, 0));
    bob->AddComponent<SphereCollider>()->SetRadius(0.2f);
    bob->AddComponent<Rigidbody>()->SetAngularDrag(0);
    auto* hinge = bob->AddComponent<HingeJoint>();
    hinge->SetAxis(Vec3(0, 0, 1));
    hinge->SetAnchor(Vec3(-kLength, 0, 0));
    return hinge;
  }
  /// Turn of the bob about world z from its start, degrees.
  static float TurnAboutZ(const GameObject& o) {
    Quat q = o.Rotation();
    float deg = 2 * std::atan2(q.z, q.w) * 57.2957795f;
    return deg > 180 ? deg - 360 : (deg < -180 ? deg + 360 : deg);
  }
};

TEST_F(Hinges, PendulumKeepsItsLengthWhileItSwings) {
  HingeJoint* hinge = Pendulum("Bob", kPivot);
  GameObject& bob = hinge->Owner();
  float longest = 0, shortest = 1e9f, lowest = 1e9f;
  for (int i = 0; i < 300; ++i) {
    Step();
    float d = Distance(bob.Position(), kPivot);
    longest = std::max(longest, d);
    shortest = std::min(shortest, d);
    lowest = std::min(lowest, bob.Position().y);
  }
  EXPECT_TRUE(hinge->IsConnected());
  EXPECT_NEAR(longest, kLength, 0.02f);
  EXPECT_NEAR(shortest, kLength, 0.02f);
  // It really swung through the bottom rather than hanging still.
  EXPECT_NEAR(lowest, kPivot.y - kLength, 0.05f);
  // Nothing but the hinge axis turns: the bob stays in its plane.
  EXPECT_NEAR(bob.Position().z, 0, 1e-3f);
}

TEST_F(Hinges, LimitsStopTheSwingAndTheAngleFollowsTheRightHandRule) {
  // Released sideways, the bob falls the negative way about +z: towards the minimum.
  struct Case {
    float minAngle, maxAngle;
    float deepestAtLeast, deepestAtMost;  // degrees the swing reaches
  } cases[] = {
      {-30, 30, -36, -28},
      {-75, 10, -81, -73},
      {-180, 180, -180, -140},  // free: through the bottom and far up the other side
  };
  for (const Case& c : cases) {
    Restart();
    HingeJoint* hinge = Pendulum("Bob", kPivot);
    hinge->SetLimits(c.minAngle, c.maxAngle);
    hinge->Owner().GetComponent<Rigidbody>()->SetDrag(0.3f);
    SCOPED_TRACE(testing::Message() << "limits " << c.minAngle << " to " << c.maxAngle);
    float deepest = 0, highest = -180;
    for (int i = 0; i < 150; ++i) {
      Step();
      deepest = std::min(deepest, hinge->Angle());
      highest = std::max(highest, hinge->Angle());
      ASSERT_NEAR(TurnAboutZ(hinge->Owner()), hinge->Angle(), 0.5f) << "step " << i;
      ASSERT_NEAR(Distance(hinge->Owner().Position(), kPivot), kLength, 0.03f) << "step " << i;
    }
    EXPECT_GE(deepest, c.deepestAtLeast);
    EXPECT_LE(deepest, c.deepestAtMost);
    EXPECT_LE(highest, c.maxAngle + 6);
  }
}

TEST_F(Hinges, LimitsChangedOnALiveJointKeepTheRestPose) {
  HingeJoint* hinge = Pendulum("Bob", kPivot);
  hinge->SetLimits(-20, 20);
  hinge->Owner().GetComponent<Rigidbody>()->SetDrag(3);
  Step(100);
  EXPECT_NEAR(hinge->Angle(), -20, 3);
  // Opening the stop lets it fall on to hang straight down; the pivot stays where it was.
  hinge->SetLimits(-120, 20);
  Step(300);
  EXPECT_LT(hinge->Angle(), -60);
  EXPECT_NEAR(Distance(hinge->Owner().Position(), kPivot), kLength, 0.02f);
  EXPECT_NEAR(Distance(hinge->WorldAnchor(), kPivot), 0, 0.02f);
}

TEST_F(Hinges, JointSwitchedOffAndOnComesBackInItsOwnRestPose) {
  HingeJoint* hinge = Pendulum("Bob", kPivot);
  hinge->SetLimits(-20, 20);
  auto* rb = hinge->Owner().GetComponent<Rigidbody>();
  rb->SetDrag(3);
  Step(100);
  ASSERT_NEAR(hinge->Angle(), -20, 3);
  hinge->SetEnabled(false);
  Step(10);  // falling free, turning as it likes
  EXPECT_FALSE(hinge->IsConnected());
  rb->SetAngularVelocity(Vec3(0, 0, 6));
  Step(5);
  hinge->SetEnabled(true);
  Step(150);
  ASSERT_TRUE(hinge->IsConnected());
  // Pulled back to the old pivot, and stopped by the old limit: the rest pose is the first one.
  EXPECT_NEAR(Distance(hinge->WorldAnchor(), kPivot), 0, 0.02f);
  EXPECT_NEAR(hinge->Angle(), -20, 3);
  EXPECT_NEAR(TurnAboutZ(hinge->Owner()), -20, 3);
}

TEST_F(Hinges, SceneDataOutOfOrderOrRangeIsReadAsTheSettersWouldHaveIt) {
  // Data sets the fields without the setters' checks; the joint must read them the same way.
  engine().Content().AddTemplate("Bob", R"({"name": "Bob", "components": [
      {"type": "Rigidbody", "drag": 0.3}, {"type": "SphereCollider", "radius": 0.2},
      {"type": "HingeJoint", "anchor": [-2, 0, 0], "axis": [0, 0, 1], "minAngle": 30, "maxAngle": -30}]})");
  engine().Content().AddTemplate("Brittle", R"({"name": "Brittle", "components": [
      {"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.2},
      {"type": "HingeJoint", "anchor": [-2, 0, 0], "axis": [0, 0, 1], "breakForce": -5}]})");
  GameObject* bob = Instantiate(LoadTemplate("Bob"), kPivot + Vec3(kLength, 0, 0), Identity());
  GameObject* brittle = Instantiate(LoadTemplate("Brittle"), kPivot + Vec3(kLength, 0, 10), Identity());
  ASSERT_TRUE(engine().Errors().empty());
  auto* hinge = bob->GetComponent<HingeJoint>();
  float deepest = 0;
  for (int i = 0; i < 150; ++i) {
    Step();
    deepest = std::min(deepest, hinge->Angle());
  }
  EXPECT_GE(deepest, -36) << "limits 30 and -30 are the range -30 to 30";
  EXPECT_LE(deepest, -28);
  EXPECT_TRUE(brittle->GetComponent<HingeJoint>()->IsBroken()) << "a negative break force is 0";
}

}  // namespace
}  // namespace rc::test
