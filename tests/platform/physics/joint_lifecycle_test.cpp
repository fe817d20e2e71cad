// How joints live with their bodies: breaking, bodies going away and coming back, kinematic
// switches, bodies that appear later, scene data and scene loads, and the collision rule for
// bodies joined into one figure.
#include <cmath>

#include "physics_fixture.h"
#include "platform/content.h"
#include "platform/physics/physics_module.h"

namespace rc::test {
namespace {

class JointLife : public PhysicsTest {
 protected:
  /// A 1 kg box hanging `length` below a world pivot at `pivot` on a ball joint.
  BallJoint* Hanging(const std::string& name, Vec3 pivot, float length = 1) {
    GameObject* o = Box(name, pivot - Vec3(0, length, 0), Vec3(0.3f));
    o->AddComponent<Rigidbody>();
    auto* j = o->AddComponent<BallJoint>();
    j->SetAnchor(Vec3(0, length, 0));
    j->SetAxis(Vec3(0, 1, 0));
    return j;
  }
  /// A 1 kg box joined to `to` by a ball joint at `pivot` (world).
  BallJoint* JoinedBox(const std::string& name, Vec3 at, Rigidbody* to, Vec3 pivot, Vec3 size = Vec3(0.3f)) {
    GameObject* o = Box(name, at, size);
    o->AddComponent<Rigidbody>();
    auto* j = o->AddComponent<BallJoint>();
    j->SetAnchor(pivot - at);
    j->SetConnectedBody(to);
    j->SetLimits(170, 170, 170);
    return j;
  }
  static int Connected() { return PhysicsModule::Current().ConnectedJointCount(); }
};

TEST_F(JointLife, JointBreaksOnlyUnderALoadAboveItsBreakForce) {
  struct Case {
    float breakForce;  // newtons
    float kick;        // newton seconds, straight down, after a second of hanging
    bool breaks;
  } cases[] = {
      {Physics::Infinity, 200, false},
      {50, 0, false},  // the box weighs 9.8 N
      {5, 0, true},
      {0, 0, true},
      {50, 5, true},  // a kick of 5 N s within one step is a 250 N pull
  };
  for (const Case& c : cases) {
    Restart();
    SCOPED_TRACE(testing::Message() << "break force " << c.breakForce << ", kick " << c.kick);
    BallJoint* j = Hanging("Box", Vec3(0, 5, 0));
    j->SetBreakForce(c.breakForce);
    Step(50);
    auto* rb = j->Owner().GetComponent<Rigidbody>();
    if (c.kick > 0) rb->AddImpulse(Vec3(0, -c.kick, 0));
    Step(50);
    EXPECT_EQ(j->IsBroken(), c.breaks);
    EXPECT_EQ(j->IsConnected(), !c.breaks);
    if (c.breaks) {
      EXPECT_LT(j->Owner().Position().y, 2) << "a broken joint lets go";
      // Switching it off and on does not mend it.
      j->SetEnabled(false);
      j->SetEnabled(true);
      Step();
      EXPECT_FALSE(j->IsConnected());
    } else {
      EXPECT_NEAR(Distance(j->WorldAnchor(), Vec3(0, 5, 0)), 0, 0.02f);
    }
  }
}

TEST_F(JointLife, BodyThatGoesTakesItsJointsAndOneThatComesBackIsJoinedAgain) {
  // A chain hangs from the world: Top -> Middle -> Bottom. The middle body goes in several ways.
  enum class Way { DestroyObject, RemoveBody, DisableBody, DeactivateObject };
  struct Case {
    const char* what;
    Way way;
    bool comesBack;
  } cases[] = {
      {"object destroyed", Way::DestroyObject, false},
      {"body removed", Way::RemoveBody, false},
      {"body disabled", Way::DisableBody, true},
      {"object deactivated", Way::DeactivateObject, true},
  };
  for (const Case& c : cases) {
    Restart();
    SCOPED_TRACE(c.what);
    const Vec3 pivot(0, 10, 0);
    BallJoint* top = Hanging("Top", pivot);
    auto* topBody = top->Owner().GetComponent<Rigidbody>();
    BallJoint* middle = JoinedBox("Middle", pivot - Vec3(0, 2, 0), topBody, pivot - Vec3(0, 1, 0));
    auto* middleBody = middle->Owner().GetComponent<Rigidbody>();
    BallJoint* bottom = JoinedBox("Bottom", pivot - Vec3(0, 3, 0), middleBody, pivot - Vec3(0, 2, 0));
    Step(10);
    ASSERT_EQ(Connected(), 3);
    GameObject& mid = middle->Owner();
    switch (c.way) {
      case Way::DestroyObject: Destroy(&mid); break;
      case Way::RemoveBody: mid.RemoveComponent(middleBody); break;
      case Way::DisableBody: middleBody->SetEnabled(false); break;
      case Way::DeactivateObject: mid.SetActive(false); break;
    }
    Step(30);
    EXPECT_TRUE(top->IsConnected());
    EXPECT_FALSE(bottom->IsConnected()) << "its other end went";
    EXPECT_EQ(Connected(), 1);
    EXPECT_LT(bottom->Owner().Position().y, pivot.y - 3.5f) << "the bottom box falls free";
    if (!c.comesBack) continue;
    // Back in the world, the joints hold again in the pose they were made in: the middle box
    // is pulled back under the top one, and the falling bottom box back under it.
    if (c.way == Way::DisableBody) middleBody->SetEnabled(true);
    else mid.SetActive(true);
    Step(150);
    EXPECT_TRUE(middle->IsConnected());
    EXPECT_TRUE(bottom->IsConnected());
    EXPECT_EQ(Connected(), 3);
    EXPECT_NEAR(Distance(bottom->WorldAnchor(), bottom->ConnectedWorldAnchor()), 0, 0.02f);
    EXPECT_NEAR(Distance(middle->WorldAnchor(), middle->ConnectedWorldAnchor()), 0, 0.02f);
  }
}

TEST_F(JointLife, KinematicEndsHoldAndSwitchingBackAndForthKeepsTheJoint) {
  // A kinematic hook carried by code, a box hanging from it.
  GameObject* hookObj = Box("Hook", Vec3(0, 6, 0), Vec3(0.2f));
  auto* hook = hookObj->AddComponent<Rigidbody>();
  hook->SetIsKinematic(true);
  BallJoint* j = JoinedBox("Load", Vec3(0, 5, 0), hook, Vec3(0, 6, 0));
  auto* load = j->Owner().GetComponent<Rigidbody>();
  Step(5);
  ASSERT_TRUE(j->IsConnected());
  for (int i = 0; i < 100; ++i) {
    hookObj->SetPosition(Vec3(i * 0.02f, 6, 0));
    Step();
  }
  EXPECT_NEAR(Distance(j->ConnectedWorldAnchor(), Vec3(1.98f, 6, 0)), 0, 0.03f);
  EXPECT_NEAR(Distance(j->WorldAnchor(), j->ConnectedWorldAnchor()), 0, 0.03f) << "the load came along";
  // The hook let go by the code: both fall, still together.
  hook->SetIsKinematic(false);
  Step(40);
  EXPECT_TRUE(j->IsConnected());
  EXPECT_LT(hookObj->Position().y, 5);
  EXPECT_NEAR(Distance(j->WorldAnchor(), j->ConnectedWorldAnchor()), 0, 0.03f);
  // The load frozen and freed again, in mid-air.
  load->SetIsKinematic(true);
  Step(20);
  EXPECT_TRUE(j->IsConnected());
  float held = hookObj->Position().y;
  EXPECT_NEAR(Distance(j->WorldAnchor(), j->ConnectedWorldAnchor()), 0, 0.03f) << "the hook hangs from the frozen load";
  // Both ends frozen for a while: nothing for the joint to do, and nothing goes wrong.
  hook->SetIsKinematic(true);
  Step(10);
  EXPECT_TRUE(j->IsConnected());
  EXPECT_FALSE(std::isnan(hookObj->Position().y));
  hook->SetIsKinematic(false);
  load->SetIsKinematic(false);
  Step(20);
  EXPECT_TRUE(j->IsConnected());
  EXPECT_LT(hookObj->Position().y, held - 0.5f) << "both fall again";
  EXPECT_NEAR(Distance(j->WorldAnchor(), j->ConnectedWorldAnchor()), 0, 0.03f);
}

TEST_F(JointLife, JointWaitsForBodiesThatAreNotThereYet) {
  // The other end's object starts switched off, and the own body is added after the joint.
  GameObject* other = Box("Other", Vec3(0, 5, 0), Vec3(0.3f));
  auto* otherBody = other->AddComponent<Rigidbody>();
  otherBody->SetIsKinematic(true);
  other->SetActive(false);
  GameObject* own = Box("Own", Vec3(0, 4, 0), Vec3(0.3f));
  auto* j = own->AddComponent<HingeJoint>();
  j->SetConnectedBody(otherBody);
  j->SetAnchor(Vec3(0, 1, 0));
  Step(3);
  EXPECT_FALSE(j->IsConnected());
  own->AddComponent<Rigidbody>();
  Step(3);
  EXPECT_FALSE(j->IsConnected()) << "the other end is still away";
  other->SetActive(true);
  Step();
  EXPECT_TRUE(j->IsConnected());
  Step(50);
  EXPECT_NEAR(own->Position().y, 4, 0.03f) << "held up by the kinematic other end";
}

TEST_F(JointLife, SceneDataJoinsTheBodiesOfEachCopy) {
  engine().Content().AddTemplate("Leg", R"({"name": "Leg", "position": [0, 3, 0], "components": [
      {"type": "Rigidbody", "mass": 10}, {"type": "SphereCollider", "radius": 0.15}],
    "children": [
      {"name": "Thigh", "position": [0, -0.1, 0], "components": [
        {"type": "Rigidbody", "mass": 5},
        {"type": "CapsuleCollider", "radius": 0.08, "height": 0.44, "center": [0, -0.22, 0]},
        {"type": "BallJoint", "connectedBody": "", "axis": [0, -1, 0], "swingAxis": [1, 0, 0],
         "swingLimit1": 70, "swingLimit2": 30, "twistLimit": 15, "breakForce": 5000}],
      "children": [
        {"name": "Shin", "position": [0, -0.44, 0], "components": [
          {"type": "Rigidbody", "mass": 3},
          {"type": "CapsuleCollider", "radius": 0.07, "height": 0.44, "center": [0, -0.22, 0]},
          {"type": "HingeJoint", "connectedBody": "Thigh", "anchor": [0, 0, 0], "axis": [1, 0, 0],
           "minAngle": -5, "maxAngle": 140, "enableCollision": true}]}]}]})");
  GameObject* first = Instantiate(LoadTemplate("Leg"), Vec3(0, 3, 0), Identity());
  GameObject* second = Instantiate(LoadTemplate("Leg"), Vec3(5, 3, 0), Identity());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(engine().Errors().empty()) << engine().Errors().front();
  auto* ball = first->FindChild("Thigh")->GetComponent<BallJoint>();
  auto* hinge = first->FindChild("Thigh/Shin")->GetComponent<HingeJoint>();
  ASSERT_NE(ball, nullptr);
  ASSERT_NE(hinge, nullptr);
  EXPECT_EQ(ball->Axis(), Vec3(0, -1, 0));
  EXPECT_EQ(ball->SwingAxis(), Vec3(1, 0, 0));
  EXPECT_FLOAT_EQ(ball->SwingLimit1(), 70);
  EXPECT_FLOAT_EQ(ball->SwingLimit2(), 30);
  EXPECT_FLOAT_EQ(ball->TwistLimit(), 15);
  EXPECT_FLOAT_EQ(ball->BreakForce(), 5000);
  EXPECT_FALSE(ball->EnableCollision());
  EXPECT_FLOAT_EQ(hinge->MinAngle(), -5);
  EXPECT_FLOAT_EQ(hinge->MaxAngle(), 140);
  EXPECT_TRUE(hinge->EnableCollision());
  EXPECT_FLOAT_EQ(HingeJoint().BreakForce(), Physics::Infinity) << "unbreakable unless told";
  // References resolve inside each copy.
  EXPECT_EQ(ball->ConnectedBody(), first->GetComponent<Rigidbody>());
  EXPECT_EQ(hinge->ConnectedBody(), first->FindChild("Thigh")->GetComponent<Rigidbody>());
  EXPECT_EQ(second->FindChild("Thigh/Shin")->GetComponent<HingeJoint>()->ConnectedBody(),
            second->FindChild("Thigh")->GetComponent<Rigidbody>());
  Step();
  EXPECT_EQ(Connected(), 4);
  EXPECT_TRUE(ball->IsConnected());
  EXPECT_TRUE(hinge->IsConnected());
  // Dropped together, the leg stays in one piece.
  Step(60);
  EXPECT_LT(first->Position().y, 2);
  EXPECT_NEAR(Distance(hinge->WorldAnchor(), hinge->ConnectedWorldAnchor()), 0, 0.02f);
  EXPECT_NEAR(Distance(ball->WorldAnchor(), ball->ConnectedWorldAnchor()), 0, 0.02f);
}

TEST_F(JointLife, JointsToBodiesOfAnUnloadedSceneGoWithThem) {
  BallJoint* kept = Hanging("Kept", Vec3(0, 50, 0));
  DontDestroyOnLoad(&kept->Owner());
  GameObject* goneObj = Box("Gone", Vec3(3, 50, 0), Vec3(0.3f));
  auto* gone = goneObj->AddComponent<Rigidbody>();
  gone->SetIsKinematic(true);
  GameObject* tiedObj = Box("Tied", Vec3(3, 49, 0), Vec3(0.3f));
  DontDestroyOnLoad(tiedObj);
  tiedObj->AddComponent<Rigidbody>();
  auto* tied = tiedObj->AddComponent<HingeJoint>();
  tied->SetConnectedBody(gone);
  tied->SetAnchor(Vec3(0, 1, 0));
  Step(5);
  ASSERT_EQ(Connected(), 2);
  ASSERT_TRUE(engine().LoadSceneNow("Boot"));
  EXPECT_TRUE(kept->IsConnected()) << "both its ends were kept";
  EXPECT_FALSE(tied->IsConnected());
  EXPECT_EQ(tied->ConnectedBody(), nullptr);
  EXPECT_EQ(Connected(), 1);
  float y = tiedObj->Position().y;
  Step(20);
  EXPECT_LT(tiedObj->Position().y, y - 0.5f) << "nothing holds it up any more";
  EXPECT_FALSE(tied->IsConnected()) << "a reference to a body that went never joins the world instead";
}

TEST_F(JointLife, BodiesJoinedIntoOneFigureDoNotCollideWithEachOther) {
  // Without gravity, boxes that overlap from the start either push each other away or not.
  struct Case {
    const char* what;
    bool enableCollision;
    bool linkThroughMiddle;  // A and C joined only through B
    bool pushed;
  } cases[] = {
      {"joined directly", false, false, false},
      {"joined directly, collision asked for", true, false, true},
      {"joined through a third body", false, true, false},
  };
  for (const Case& c : cases) {
    Restart();
    Physics::SetGravity(Vec3(0));
    SCOPED_TRACE(c.what);
    // A is kinematic, so that D's push on it cannot reach C through the joints.
    GameObject* a = Box("A", Vec3(0, 5, 0));
    auto* bodyA = a->AddComponent<Rigidbody>();
    bodyA->SetIsKinematic(true);
    Rigidbody* linkTo = bodyA;
    if (c.linkThroughMiddle) {
      // B sits well away from both, joined to A and then to C.
      linkTo = JoinedBox("B", Vec3(0, 8, 0), bodyA, Vec3(0, 6.5f, 0), Vec3(0.5f))->Owner().GetComponent<Rigidbody>();
    }
    // C overlaps A by half a box; its joint's pivot is between them.
    BallJoint* jc = JoinedBox("C", Vec3(0.5f, 5, 0), linkTo, c.linkThroughMiddle ? Vec3(0, 8, 0) : Vec3(0.25f, 5, 0),
                              Vec3(1));
    jc->SetEnableCollision(c.enableCollision);
    // D overlaps A too, and is joined to nothing: it must always be pushed away.
    GameObject* d = Box("D", Vec3(-0.6f, 5, 0));
    d->AddComponent<Rigidbody>();
    Step(30);
    float movedC = Distance(jc->Owner().Position(), Vec3(0.5f, 5, 0)) +
                   glm::length(jc->Owner().GetComponent<Rigidbody>()->AngularVelocity());
    if (c.pushed) {
      EXPECT_GT(movedC, 0.02f);
    } else {
      EXPECT_LT(movedC, 1e-4f);
    }
    EXPECT_GT(Distance(d->Position(), Vec3(-0.6f, 5, 0)), 0.05f) << "an unjoined body still collides";
  }
}

}  // namespace
}  // namespace rc::test
