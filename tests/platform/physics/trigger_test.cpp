// Trigger contacts: who pairs with whom, one event per collider, and what deactivation does.
#include "physics_fixture.h"

namespace rc::test {
namespace {

class Triggers : public PhysicsTest {
 protected:
  /// A rocket-like probe: a kinematic body whose trigger ball is moved by its transform.
  GameObject* KinematicTrigger(Vec3 at, float radius = 0.5f) {
    GameObject* o = CreateObject("Probe");
    o->SetPosition(at);
    o->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* s = o->AddComponent<SphereCollider>();
    s->SetRadius(radius);
    s->SetIsTrigger(true);
    return o;
  }
};

TEST_F(Triggers, KinematicTriggerMovedByItsTransformMeetsAStaticCollider) {
  GameObject* wall = Box("Wall", Vec3(0, 1, 0), Vec3(1, 2, 1));
  GameObject* rocket = KinematicTrigger(Vec3(-5, 1, 0));
  auto* rocketLog = rocket->AddComponent<TriggerLog>();
  auto* wallLog = wall->AddComponent<TriggerLog>();
  for (int i = 0; i < 20 && rocketLog->events.empty(); ++i) {
    rocket->Translate(Vec3(0.4f, 0, 0), Space::World);
    Step();
  }
  ASSERT_EQ(rocketLog->events.size(), 1u);
  EXPECT_TRUE(rocketLog->events[0].enter);
  EXPECT_EQ(rocketLog->events[0].other, wall->GetComponent<BoxCollider>());
  ASSERT_EQ(wallLog->events.size(), 1u);
  EXPECT_EQ(wallLog->events[0].other, rocket->GetComponent<SphereCollider>());
  // Staying inside reports nothing more; leaving reports once.
  Step(3);
  EXPECT_EQ(rocketLog->events.size(), 1u);
  rocket->SetPosition(Vec3(0, 10, 0));
  Step();
  ASSERT_EQ(rocketLog->events.size(), 2u);
  EXPECT_FALSE(rocketLog->events[1].enter);
  EXPECT_EQ(wallLog->Count(false), 1);
}

TEST_F(Triggers, EachColliderOfAnObjectEntersOnItsOwn) {
  // A criminal with two colliders walks into the probe ball.
  GameObject* criminal = CreateObject("Criminal");
  criminal->SetPosition(Vec3(-4, 1, 0));
  criminal->AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* body = criminal->AddComponent<CapsuleCollider>();
  auto* head = criminal->AddComponent<SphereCollider>();
  head->SetCenter(Vec3(0, 1.2f, 0));
  head->SetRadius(0.3f);
  auto* criminalLog = criminal->AddComponent<TriggerLog>();

  GameObject* ball = KinematicTrigger(Vec3(0, 1, 0), 2);
  auto* ballLog = ball->AddComponent<TriggerLog>();
  Step();
  EXPECT_TRUE(ballLog->events.empty());
  criminal->SetPosition(Vec3(0.5f, 1, 0));
  Step();
  ASSERT_EQ(ballLog->Count(true), 2);
  EXPECT_NE(ballLog->events[0].other, ballLog->events[1].other);
  for (auto& e : ballLog->events) EXPECT_TRUE(e.other == body || e.other == head);
  EXPECT_EQ(criminalLog->Count(true), 2);
  for (auto& e : criminalLog->events) EXPECT_EQ(e.other, ball->GetComponent<SphereCollider>());
}

TEST_F(Triggers, PairsNeedABodyOnAtLeastOneSide) {
  struct Case {
    const char* name;
    bool triggerBody, triggerKinematic, otherBody, otherKinematic;
    int entries;
  } cases[] = {
      {"static trigger, static box", false, false, false, false, 0},
      {"static trigger, dynamic block", false, false, true, false, 1},
      {"kinematic trigger, static box", true, true, false, false, 1},
      {"kinematic trigger, kinematic box", true, true, true, true, 1},
      {"dynamic trigger, static box", true, false, false, false, 1},
  };
  for (const Case& c : cases) {
    Restart();
    GameObject* zone = Box("Zone", Vec3(0, 0, 0), Vec3(4));
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    if (c.triggerBody) {
      auto* rb = zone->AddComponent<Rigidbody>();
      rb->SetIsKinematic(c.triggerKinematic);
      rb->SetUseGravity(false);
    }
    GameObject* other = Box("Other", Vec3(0.5f, 0, 0));
    if (c.otherBody) {
      auto* rb = other->AddComponent<Rigidbody>();
      rb->SetIsKinematic(c.otherKinematic);
      rb->SetUseGravity(false);
    }
    auto* log = zone->AddComponent<TriggerLog>();
    Step(2);
    EXPECT_EQ(log->Count(true), c.entries) << c.name;
  }
}

TEST_F(Triggers, ReleasedSmallRocketFallsThroughNothingButReportsTheGround) {
  // A cluster rocket: kinematic with a trigger ball, then set free. It has no solid shape, so it
  // falls under gravity, meets the ground only as a trigger contact and keeps falling.
  GameObject* ground = Ground();
  GameObject* rocket = KinematicTrigger(Vec3(0, 3, 0), 0.3f);
  auto* log = rocket->AddComponent<TriggerLog>();
  Step(10);
  EXPECT_NEAR(rocket->Position().y, 3, 1e-5f);
  rocket->GetComponent<Rigidbody>()->SetIsKinematic(false);
  bool entered = false;
  for (int i = 0; i < 100 && !entered; ++i) {
    Step();
    entered = log->Count(true) > 0;
  }
  ASSERT_TRUE(entered);
  EXPECT_EQ(log->events[0].other, ground->GetComponent<BoxCollider>());
  EXPECT_LT(rocket->Position().y, 0.3f);
  EXPECT_GT(rocket->Position().y, -0.5f);
  Step(30);
  EXPECT_LT(rocket->Position().y, -1);
}

TEST_F(Triggers, DeactivationSendsNoLeaveAndReactivationEntersAgain) {
  GameObject* zone = KinematicTrigger(Vec3(0, 0, 0), 3);
  auto* log = zone->AddComponent<TriggerLog>();
  Rigidbody* block = Block("Block", Vec3(1, 0, 0));
  block->SetUseGravity(false);
  Step();
  ASSERT_EQ(log->Count(true), 1);
  block->Owner().SetActive(false);
  Step(3);
  EXPECT_EQ(log->Count(false), 0);
  block->Owner().SetActive(true);
  Step();
  EXPECT_EQ(log->Count(true), 2);
  EXPECT_EQ(log->Count(false), 0);
  // A removed object leaves quietly too.
  Destroy(&block->Owner());
  Step(2);
  EXPECT_EQ(log->Count(false), 0);
}

TEST_F(Triggers, ObjectRemovedByAnEarlierHandlerHearsNothing) {
  // A removal volume takes a stray block away: the block's own components must not react to a
  // contact that removed it.
  class Remover : public Component {
   public:
    void OnTriggerEnter(Collider& other) override { Destroy(&other.Owner()); }
  };
  GameObject* volume = Box("KillAll", Vec3(0), Vec3(4));
  volume->GetComponent<BoxCollider>()->SetIsTrigger(true);
  volume->AddComponent<Remover>();
  // The block's components go with it, so they count into a number that outlives them.
  class Counter : public Component {
   public:
    int* heard = nullptr;
    void OnTriggerEnter(Collider&) override { ++*heard; }
  };
  int heard = 0;
  Rigidbody* block = Block("Stray", Vec3(0, 5, 0));
  block->Owner().AddComponent<Counter>()->heard = &heard;
  Ref<GameObject> stray = block->Owner().SelfRef();
  for (int i = 0; i < 60 && stray; ++i) Step();
  EXPECT_FALSE(stray);
  EXPECT_EQ(heard, 0);
}

TEST_F(Triggers, HandlerThatSwitchesItsObjectOffHearsNoSecondEntry) {
  // A rocket that detonates on its first touch: two walls at once must not detonate it twice.
  class Detonator : public Component {
   public:
    int hits = 0;
    void OnTriggerEnter(Collider&) override {
      ++hits;
      Owner().SetActive(false);
    }
  };
  Box("WallA", Vec3(0, 0, 0));
  Box("WallB", Vec3(0, 0, 1));
  GameObject* rocket = KinematicTrigger(Vec3(0, 5, 0.5f), 0.6f);
  auto* d = rocket->AddComponent<Detonator>();
  Step();
  rocket->SetPosition(Vec3(0, 0, 0.5f));
  Step();
  EXPECT_EQ(d->hits, 1);
  EXPECT_FALSE(rocket->ActiveSelf());
}

}  // namespace
}  // namespace rc::test
