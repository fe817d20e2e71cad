// Ball joints: the pivot holds, each swing axis keeps its own cone limit, the twist about the
// limb stops at its limit, and a narrow cone does not let a hard spin through.
#include <cmath>

#include "physics_fixture.h"

namespace rc::test {
namespace {

const Vec3 kPivot(0, 5, 0);
constexpr float kLength = 1.5f;

class BallJoints : public PhysicsTest {
 protected:
  /// A 1 kg limb hanging straight down from a world pivot, without gravity so that only the
  /// spin given to it moves it. Its twist axis runs along it (local -y); swing axis 1 is z.
  BallJoint* Limb(float swing1, float swing2, float twist) {
    GameObject* o = CreateObject("Limb");
    o->SetPosition(kPivot - Vec3(0, kLength, 0));
    auto* cap = o->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.1f);
    cap->SetHeight(1.0f);
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    auto* ball = o->AddComponent<BallJoint>();
    ball->SetAnchor(Vec3(0, kLength, 0));
    ball->SetAxis(Vec3(0, -1, 0));
    ball->SetSwingAxis(Vec3(0, 0, 1));
    ball->SetLimits(swing1, swing2, twist);
    return ball;
  }
  /// Turn of the limb about world y from its start, degrees.
  static float TwistAboutY(const GameObject& o) {
    Quat q = o.Rotation();
    return std::fabs(2 * std::atan2(q.y, q.w) * 57.2957795f);
  }
};

/// Degrees a limb of kLength turns in one step at `speed` m/s at its end: how far a stop may be
/// overrun, since a limit takes hold from the step after it is reached.
float OneStep(float speed) { return speed / kLength * Engine::kFixedStep * 57.2957795f; }

TEST_F(BallJoints, EachSwingAxisStopsAtItsOwnLimit) {
  // Swing limit 1 is about the swing axis (z): a push along x swings the limb about z. Limit 2
  // is about axis x swingAxis, which is world x here: a push along z swings it about x.
  struct Case {
    const char* what;
    float swing1, swing2;
    Vec3 push;  // metres per second given to the limb
    float limit;
  } cases[] = {
      {"about the swing axis", 20, 60, Vec3(6, 0, 0), 20},
      {"about the third axis", 20, 60, Vec3(0, 0, 6), 60},
      {"a narrow cone pushed hard on a slant", 10, 10, Vec3(7, 0, 7), 10},
      {"wide open", 170, 170, Vec3(3, 0, 0), 170},
  };
  for (const Case& c : cases) {
    Restart();
    SCOPED_TRACE(c.what);
    BallJoint* ball = Limb(c.swing1, c.swing2, 10);
    auto* rb = ball->Owner().GetComponent<Rigidbody>();
    Step();
    rb->SetVelocity(c.push);
    float widest = 0;
    for (int i = 0; i < 200; ++i) {
      Step();
      widest = std::max(widest, ball->SwingAngle());
      ASSERT_NEAR(Distance(ball->WorldAnchor(), kPivot), 0, 0.02f) << "step " << i;
    }
    // Without gravity or drag it bounces off the stop again and again: every bounce counts.
    EXPECT_LE(widest, c.limit + OneStep(glm::length(c.push)) + 1);
    EXPECT_GE(widest, c.limit - 5) << "the push should carry it to the stop";
    // The swing is measured against the rest pose, which hung straight down.
    Vec3 along = glm::normalize(ball->WorldAnchor() - ball->Owner().Position());
    float fromDown = std::acos(std::clamp(glm::dot(along, Dir::up), -1.0f, 1.0f)) * 57.2957795f;
    EXPECT_NEAR(fromDown, ball->SwingAngle(), 1);
  }
}

TEST_F(BallJoints, TwistAboutTheLimbStopsAtItsLimit) {
  constexpr float kSpin = 4;  // radians per second about the limb
  const float oneStep = kSpin * Engine::kFixedStep * 57.2957795f;
  struct Case {
    float twist;
  } cases[] = {{0}, {15}, {45}};
  for (const Case& c : cases) {
    Restart();
    SCOPED_TRACE(testing::Message() << "twist limit " << c.twist);
    BallJoint* ball = Limb(30, 30, c.twist);
    auto* rb = ball->Owner().GetComponent<Rigidbody>();
    Step();
    rb->SetAngularVelocity(Vec3(0, kSpin, 0));
    float most = 0;
    for (int i = 0; i < 150; ++i) {
      Step();
      most = std::max(most, TwistAboutY(ball->Owner()));
    }
    EXPECT_LE(most, c.twist + oneStep + 1);
    EXPECT_GE(most, c.twist - 5);
    EXPECT_LT(ball->SwingAngle(), 2) << "a pure twist swings nothing";
  }
}

TEST_F(BallJoints, HangingChainUnderGravityKeepsEveryLink) {
  // Five weights from 1 to 10 kg on a chain, laid out sideways and let go to swing down.
  struct Case {
    const char* what;
    float masses[5];
    float worstGap;  // metres
  } cases[] = {
      // Heavy near the pivot, light at the end, as a torso carries its limbs.
      {"heavy end at the pivot", {10, 8, 5, 2, 1}, 0.02f},
      // The solver's weak case: a heavy end stretches the light links above it. Closing it
      // would take some 150 solver iterations for every joint; the projection keeps it to this.
      {"heavy end hanging", {1, 2, 5, 8, 10}, 0.1f},
  };
  for (const Case& c : cases) {
    Restart();
    SCOPED_TRACE(c.what);
    std::vector<BallJoint*> joints;
    Rigidbody* above = nullptr;
    for (int i = 0; i < 5; ++i) {
      GameObject* o = CreateObject("Link" + std::to_string(i));
      o->SetPosition(kPivot + Vec3(0.5f * (i + 1), 0, 0));
      o->AddComponent<SphereCollider>()->SetRadius(0.1f);
      auto* rb = o->AddComponent<Rigidbody>();
      rb->SetMass(c.masses[i]);
      auto* ball = o->AddComponent<BallJoint>();
      ball->SetAnchor(Vec3(-0.5f, 0, 0));
      ball->SetLimits(120, 120, 120);
      if (above) ball->SetConnectedBody(above);
      joints.push_back(ball);
      above = rb;
    }
    float worst = 0;
    for (int i = 0; i < 250; ++i) {
      Step();
      for (BallJoint* j : joints) worst = std::max(worst, Distance(j->WorldAnchor(), j->ConnectedWorldAnchor()));
    }
    EXPECT_LT(worst, c.worstGap);
    EXPECT_NEAR(Distance(joints[0]->WorldAnchor(), kPivot), 0, 0.02f);
    EXPECT_LT(above->Owner().Position().y, kPivot.y - 1) << "the chain swung down";
  }
}

}  // namespace
}  // namespace rc::test
