// Rigid bodies: forces and their modes, the explosion force, the kinematic switch, constraints,
// sleeping, teleports, compound bodies and removal.
#include <cmath>
#include <string>
#include <vector>

#include "physics_fixture.h"
#include "platform/content.h"
#include "platform/physics/physics_module.h"

namespace rc::test {
namespace {

// Each test places a few bodies, gives them forces, velocities or settings, advances the world by
// whole fixed steps and compares the outcome with a value worked out by hand. A step is 0.02 s, so
// 50 steps make one second. Gravity is switched off where a single effect is measured, and Restart
// gives a clean world where cases would otherwise disturb each other. Changes made by code are
// mostly checked after at least one further step, since that is when the simulation acts on them.
class Bodies : public PhysicsTest {};

// Force and Impulse are divided by the mass, Force and Acceleration are multiplied by the step.
// For 10 units on 2 kg that gives 0.1, 0.2, 5 and 10 m/s in table order.
TEST_F(Bodies, ForceModesScaleByMassAndStepAsDocumented) {
  struct Case {
    ForceMode mode;
    float expectedSpeed;  // after one step, for 10 units on a 2 kg body
  } cases[] = {
      {ForceMode::Force, 10.0f / 2 * Engine::kFixedStep},
      {ForceMode::Acceleration, 10.0f * Engine::kFixedStep},
      {ForceMode::Impulse, 10.0f / 2},
      {ForceMode::VelocityChange, 10.0f},
  };
  int i = 0;
  for (const Case& c : cases) {
    // The cases share one world, so the blocks stand 10 m apart to keep them from touching.
    Rigidbody* rb = Block("B" + std::to_string(i), Vec3(i * 10.0f, 5, 0), 2);
    rb->SetUseGravity(false);
    rb->AddForce(Vec3(10, 0, 0), c.mode);
    Step();
    EXPECT_NEAR(rb->Velocity().x, c.expectedSpeed, 1e-3f) << "mode " << static_cast<int>(c.mode);
    EXPECT_NEAR(rb->Velocity().y, 0, 1e-5f);
    ++i;
  }
}

TEST_F(Bodies, ForceLastsOneStepOnly) {
  Rigidbody* rb = Block("B", Vec3(0, 5, 0));
  rb->SetUseGravity(false);
  rb->AddForce(Vec3(0, 0, 50));
  Step(3);
  // One step of 50 N on 1 kg gives 1 m/s. A force that stayed on would have reached 3 m/s after
  // the three steps.
  EXPECT_NEAR(rb->Velocity().z, 50 * Engine::kFixedStep, 1e-4f);
}

TEST_F(Bodies, DragTakesItsShareOfTheVelocityEachStep) {
  struct Case {
    float drag;
    // The factor is 1 - drag * step and stops at zero: drag 10 keeps 0.8, so 10 m/s becomes about
    // 3.28 after five steps, while drag 80 would give -0.6 and must halt the body, not reverse it.
    float keptPerStep;
  } cases[] = {{0, 1}, {1, 1 - Engine::kFixedStep}, {10, 1 - 10 * Engine::kFixedStep}, {80, 0}};
  int i = 0;
  for (const Case& c : cases) {
    Rigidbody* rb = Block("B" + std::to_string(i), Vec3(i * 10.0f, 5, 0));
    rb->SetUseGravity(false);
    rb->SetDrag(c.drag);
    rb->SetVelocity(Vec3(0, 0, 10));
    Step(5);
    EXPECT_NEAR(rb->Velocity().z, 10 * std::pow(c.keptPerStep, 5.0f), 1e-3f) << "drag " << c.drag;
    ++i;
  }
}

// The strength is 1 - distance / radius, taken from the true centre: offset (3, 4, 0) is 5 m away
// and gets 0.5, and from 10 m on there is nothing. The upward modifier lowers only the point the
// push is aimed from, so it changes the direction and not the strength.
TEST_F(Bodies, ExplosionFallsOffLinearlyToTheRadiusAndLiftsFromALoweredCentre) {
  const float force = 1000, radius = 10, up = 3, mass = 2;
  const Vec3 centre(0, 5, 0);
  struct Case {
    Vec3 offset;    // of the body from the centre
    float falloff;  // share of the full strength
  } cases[] = {
      {{0, 0, 0}, 1.0f}, {{2.5f, 0, 0}, 0.75f}, {{0, 0, -5}, 0.5f}, {{-6, 0, 0}, 0.4f},
      {{3, 4, 0}, 0.5f}, {{10, 0, 0}, 0.0f},    {{0, 0, 12}, 0.0f},
  };
  for (ForceMode mode : {ForceMode::Force, ForceMode::Impulse}) {
    for (const Case& c : cases) {
      Restart();
      Rigidbody* rb = Block("B", centre + c.offset, mass);
      rb->SetUseGravity(false);
      rb->AddExplosionForce(force, centre, radius, up, mode);
      Step();
      // At offset 2.5 an impulse gives 1000 * 0.75 / 2 = 375 m/s, and a force, acting for one
      // step, gives 7.5.
      float dv = force * c.falloff / mass * (mode == ForceMode::Force ? Engine::kFixedStep : 1.0f);
      // Lowering the centre by `up` is the same as adding it to the offset. It also gives the body
      // at the very centre a direction, straight up, where normalising a zero offset would fail.
      Vec3 away = c.offset + Vec3(0, up, 0);
      Vec3 expected = glm::normalize(away) * dv;
      Vec3 v = rb->Velocity();
      // The tolerance grows with the speed, as a float result of several hundred m/s cannot be
      // held to a fixed thousandth.
      EXPECT_NEAR(v.x, expected.x, 1e-3f * std::max(1.0f, dv))
          << "offset " << c.offset.x << "," << c.offset.y << "," << c.offset.z;
      EXPECT_NEAR(v.y, expected.y, 1e-3f * std::max(1.0f, dv))
          << "offset " << c.offset.x << "," << c.offset.y << "," << c.offset.z;
      EXPECT_NEAR(v.z, expected.z, 1e-3f * std::max(1.0f, dv))
          << "offset " << c.offset.x << "," << c.offset.y << "," << c.offset.z;
    }
  }
}

TEST_F(Bodies, BlastThrowsARestingBlockUpwardsAndAway) {
  Ground();
  Rigidbody* rb = Block("B", Vec3(3, 0.5f, 0));
  Step(25);
  float startY = rb->Owner().Position().y;
  rb->AddExplosionForce(1250, Vec3(0, 0.5f, 0), 15, 3);
  Step(10);
  EXPECT_GT(rb->Owner().Position().y, startY + 0.5f);
  EXPECT_GT(rb->Owner().Position().x, 3.2f);
  // The blast centre and the block share z 0, so the push has no part along z.
  EXPECT_NEAR(rb->Owner().Position().z, 0, 0.05f);
}

TEST_F(Bodies, KinematicBodyFollowsItsTransformAndFallsOnceMadeDynamic) {
  Ground();
  Rigidbody* fence = Block("Fence", Vec3(0, 3, 0));
  fence->SetIsKinematic(true);
  Step(150);  // past the time a kinematic body would fall asleep
  EXPECT_NEAR(fence->Owner().Position().y, 3, 1e-5f);
  fence->Owner().SetPosition(Vec3(2, 3, 0));
  Step();
  // Reads the body and not the object, to show that the new position reached the simulation.
  EXPECT_NEAR(fence->WorldCenterOfMass().x, 2, 1e-5f);
  // The fence has been at rest for a long time, so the switch must also set it going; 10 steps of
  // falling cover about 0.2 m.
  fence->SetIsKinematic(false);
  Step(10);
  EXPECT_LT(fence->Owner().Position().y, 2.9f);
  Step(100);
  EXPECT_NEAR(fence->Owner().Position().y, 0.5f, 0.05f);
  EXPECT_NEAR(fence->Owner().Position().x, 2, 0.05f);
}

TEST_F(Bodies, MovingKinematicBodyPushesASleepingDynamicOne) {
  Ground();
  Rigidbody* pusher = Block("Pusher", Vec3(-2, 0.5f, 0));
  pusher->SetIsKinematic(true);
  Rigidbody* block = Block("Block", Vec3(0, 0.5f, 0));
  Step(100);
  ASSERT_TRUE(block->IsSleeping());  // the push has to wake it
  // The pusher goes 50 times 0.05 m, from x -2 to 0.5, which is past the place where the block
  // lies.
  for (int i = 0; i < 50; ++i) {
    pusher->Owner().Translate(Vec3(0.05f, 0, 0), Space::World);
    Step();
  }
  EXPECT_GT(block->Owner().Position().x, 0.8f);
}

TEST_F(Bodies, FrozenAxesHoldUntilConstraintsAreCleared) {
  Rigidbody* rb = Block("B", Vec3(0, 5, 0));
  rb->SetVelocity(Vec3(1, 0, 0));
  rb->SetConstraints(Constraint::FreezePositionY | Constraint::FreezeRotation);
  // The spin is set after the rotation is frozen, so a constraint has to stop later changes too,
  // not just motion the body already had.
  rb->SetAngularVelocity(Vec3(0, 0, 3));
  Step(25);
  EXPECT_NEAR(rb->Owner().Position().y, 5, 1e-4f);
  // X is left free: 25 steps at 1 m/s make 0.5 m, so freezing one axis must not hold the others.
  EXPECT_NEAR(rb->Owner().Position().x, 0.5f, 0.01f);
  EXPECT_NEAR(glm::length(rb->AngularVelocity()), 0, 1e-5f);
  rb->SetConstraints(Constraint::None);
  Step(25);
  EXPECT_LT(rb->Owner().Position().y, 4.5f);
}

TEST_F(Bodies, SettledBlockSleepsAndWakesWhenMovedByCode) {
  Ground();
  Rigidbody* rb = Block("B", Vec3(0, 2, 0));
  EXPECT_FALSE(rb->IsSleeping());
  Step(150);
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_NEAR(rb->Owner().Position().y, 0.5f, 0.02f);
  // Moving the object must wake its sleeping body, or it would hang in the air at the new place.
  rb->Owner().SetPosition(Vec3(5, 4, 0));
  Step();
  EXPECT_FALSE(rb->IsSleeping());
  EXPECT_NEAR(rb->Owner().Position().x, 5, 1e-4f);
  EXPECT_LT(rb->Owner().Position().y, 4);
  // Put to sleep in mid-air, the body must stay there though nothing supports it, until WakeUp
  // lets it fall again.
  rb->Sleep();
  Step(5);
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_LT(rb->Owner().Position().y, 4);
  float y = rb->Owner().Position().y;
  EXPECT_GT(y, 3);
  rb->WakeUp();
  Step(5);
  EXPECT_LT(rb->Owner().Position().y, y);
}

TEST_F(Bodies, FrictionDecidesHowFarASlidingBlockGoes) {
  // Each block slides along the ground from 6 m/s; grip is the product of both sides' friction,
  // and the ground's is 0.5.
  struct Case {
    float friction;
    // With the ground's 0.5 the grips are 0.2 and 0.6, which gives about 9.2 m and 3.1 m.
    float expectedDistance;  // v^2 / (2 g mu)
  } cases[] = {{0.4f, 36.0f / (2 * 9.81f * 0.2f)}, {1.2f, 36.0f / (2 * 9.81f * 0.6f)}};
  Ground();
  std::vector<Rigidbody*> blocks;
  for (int i = 0; i < 2; ++i) {
    Rigidbody* rb = Block("B" + std::to_string(i), Vec3(-40, 0.5f, i * 5.0f));
    rb->SetFriction(cases[i].friction);
    rb->SetAngularDrag(0);
    blocks.push_back(rb);
  }
  Step();
  for (Rigidbody* rb : blocks) rb->SetVelocity(Vec3(6, 0, 0));
  // 5 s is enough for both: the slippery block loses about 1.96 m/s each second and stops after
  // some 3.1 s.
  Step(250);
  for (int i = 0; i < 2; ++i) {
    const float went = blocks[i]->Owner().Position().x + 40;
    EXPECT_NEAR(went, cases[i].expectedDistance, cases[i].expectedDistance * 0.15f) << "friction " << cases[i].friction;
    EXPECT_LT(glm::length(blocks[i]->Velocity()), 0.05f);
  }
}

TEST_F(Bodies, ABodySleepsBelowItsOwnThresholds) {
  // Both drift at 1.8 m/s without gravity: under one's thresholds, over the other's.
  Rigidbody* strict = Block("Strict", Vec3(0, 5, 0));
  Rigidbody* loose = Block("Loose", Vec3(0, 5, 5));
  // Raises the speed threshold to 2, so 1.8 m/s counts as rest for this body, while the other
  // keeps the default of 1.6 and has to stay awake.
  loose->SetSleepThresholds(2.0f, 3.0f);
  EXPECT_FLOAT_EQ(strict->SleepSpeed(), 1.6f);
  for (Rigidbody* rb : {strict, loose}) {
    rb->SetUseGravity(false);
    rb->SetVelocity(Vec3(1.8f, 0, 0));
  }
  Step(60);
  EXPECT_FALSE(strict->IsSleeping());
  EXPECT_TRUE(loose->IsSleeping());
}

TEST_F(Bodies, FallingBodyTeleportedByCodeFallsOnFromTheNewPlace) {
  Rigidbody* rb = Block("B", Vec3(0, 50, 0));
  Step(10);
  rb->Owner().SetPositionAndRotation(Vec3(7, 20, 0), FromEuler({0, 45, 0}));
  Step();
  EXPECT_NEAR(rb->Owner().Position().x, 7, 1e-4f);
  EXPECT_LT(rb->Owner().Position().y, 20);
  // After 10 steps the block falls at about 2 m/s, or 0.04 m in the next step. A larger drop would
  // mean that the jump itself had been turned into speed.
  EXPECT_GT(rb->Owner().Position().y, 19.9f);
  EXPECT_NEAR(rb->Owner().EulerAngles().y, 45, 0.01f);
}

TEST_F(Bodies, CollidersOnChildObjectsJoinTheParentBody) {
  Ground();
  GameObject* car = CreateObject("Car");
  car->SetPosition(Vec3(0, 3, 0));
  auto* rb = car->AddComponent<Rigidbody>();
  car->AddComponent<BoxCollider>()->SetSize(Vec3(1, 1, 1));
  GameObject* trailer = CreateObject("Trailer");
  // The false keeps the local pose instead of the world one; the next line then sets the place
  // relative to the car.
  trailer->SetParent(car, false);
  trailer->SetLocalPosition(Vec3(3, 0, 0));
  auto* trailerBox = trailer->AddComponent<BoxCollider>();
  // Checked before any step: the collider has to find the body on its parent as soon as it is
  // added.
  EXPECT_EQ(trailerBox->AttachedRigidbody(), rb);
  Step(150);
  // Both shapes rest on the ground as one rigid piece.
  EXPECT_NEAR(car->Position().y, 0.5f, 0.05f);
  EXPECT_NEAR(trailer->Position().y, 0.5f, 0.05f);
  EXPECT_NEAR(trailer->Position().x - car->Position().x, 3, 0.05f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(trailer->Position() + Vec3(0, 5, 0), Dir::down, 10, &hit));
  // A hit names the child's own collider but the parent's body, so callers can tell which part was
  // struck and still push the whole.
  EXPECT_EQ(hit.collider, trailerBox);
  EXPECT_EQ(hit.rigidbody, rb);

  // Detached, the trailer's shape stays where it is and the car no longer carries it.
  trailer->DetachToRoot();
  EXPECT_EQ(trailerBox->AttachedRigidbody(), nullptr);
  car->SetPosition(Vec3(0, 3, 0));
  Step(100);
  EXPECT_NEAR(trailer->Position().y, 0.5f, 0.05f);
  EXPECT_NEAR(car->Position().y, 0.5f, 0.05f);
}

TEST_F(Bodies, RemovedBodyLeavesAStaticCollider) {
  Ground();
  Rigidbody* rb = Block("Prop", Vec3(0, 3, 0));
  Step();
  auto* box = rb->Owner().GetComponent<BoxCollider>();
  EXPECT_EQ(box->AttachedRigidbody(), rb);
  // The object is taken from the body before the removal, because rb must not be used once the
  // component is gone.
  GameObject& prop = rb->Owner();
  prop.RemoveComponent(rb);
  Step(50);
  EXPECT_EQ(prop.GetComponent<Rigidbody>(), nullptr);
  EXPECT_EQ(box->AttachedRigidbody(), nullptr);
  // A body would fall almost 5 m in these 50 steps, so staying near 3 shows that the collider has
  // become static.
  EXPECT_GT(prop.Position().y, 2.9f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Dir::down, 20, &hit));
  EXPECT_EQ(hit.collider, box);
  // The ground and the prop still have colliders, but colliders without a Rigidbody do not count
  // as bodies.
  EXPECT_EQ(PhysicsModule::Current().BodyCount(), 0);
}

TEST_F(Bodies, ObjectsKeptAcrossASceneLoadKeepTheirBodies) {
  Rigidbody* kept = Block("Kept", Vec3(0, 100, 0));
  DontDestroyOnLoad(&kept->Owner());
  Block("Gone", Vec3(5, 100, 0));
  Step(5);
  ASSERT_EQ(PhysicsModule::Current().BodyCount(), 2);
  ASSERT_TRUE(engine().LoadSceneNow("Boot"));
  // Counted without a step in between: the load itself has to drop the body of the object that was
  // not kept.
  EXPECT_EQ(PhysicsModule::Current().BodyCount(), 1);
  // Read after the load, so the fall that follows proves the kept body is still simulated and not
  // just still listed.
  float y = kept->Owner().Position().y;
  Step(5);
  EXPECT_LT(kept->Owner().Position().y, y);
}

TEST_F(Bodies, SameSetupPlaysOutTheSameEveryTime) {
  // Replays and tests depend on it: nothing in the step may hang on addresses or hash order.
  auto play = [this] {
    Restart();
    Ground();
    std::vector<Rigidbody*> blocks;
    // Four columns 1.1 m apart and ten rows 1.02 m apart: block 5 stands at x 1.1, y 1.52. The
    // stack makes many contacts, whose order would show in the result if it varied.
    for (int i = 0; i < 40; ++i)
      blocks.push_back(Block("B" + std::to_string(i), Vec3((i % 4) * 1.1f, 0.5f + (i / 4) * 1.02f, 0)));
    Step(30);
    for (Rigidbody* rb : blocks) rb->AddExplosionForce(1250, Vec3(1.5f, 0, -1), 15, 3);
    Step(100);
    std::vector<Vec3> out;
    for (Rigidbody* rb : blocks) out.push_back(rb->Owner().Position());
    return out;
  };
  std::vector<Vec3> first = play();
  std::vector<Vec3> second = play();
  ASSERT_EQ(first.size(), second.size());
  // Compared exactly, without a tolerance: in a pile like this the smallest difference grows with
  // every contact.
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "block " << i;
  EXPECT_GT(first.back().z, 0.5f);  // the blast did throw them (from z = 0)
}

TEST_F(Bodies, NestedBodiesEachFollowTheirOwnMotion) {
  // A ragdoll's bones nest. Whichever body is written back first, the parent's move must not
  // drag the child's object off its own body.
  enum class Setup { ChildBodyFirst, ParentBodyFirst, ParentedWhileRunning };
  for (Setup setup : {Setup::ChildBodyFirst, Setup::ParentBodyFirst, Setup::ParentedWhileRunning}) {
    Restart();
    SCOPED_TRACE(static_cast<int>(setup));
    GameObject* parent = Box("Parent", Vec3(0, 10, 0), Vec3(0.5f));
    GameObject* child = Box("Child", Vec3(2, 10, 0), Vec3(0.5f));
    // The true keeps the world position, so the child stays at x 2 in all three setups and the
    // same expected values serve for each.
    if (setup != Setup::ParentedWhileRunning) child->SetParent(parent, true);
    Rigidbody* childBody;
    // The order in which the components are added decides which body exists first, and that is
    // what the first two setups vary.
    if (setup == Setup::ParentBodyFirst) {
      parent->AddComponent<Rigidbody>();
      childBody = child->AddComponent<Rigidbody>();
    } else {
      childBody = child->AddComponent<Rigidbody>();
      parent->AddComponent<Rigidbody>();
    }
    childBody->SetVelocity(Vec3(3, 0, 0));
    Step();
    // Here both bodies have already been simulated as separate objects, so the new parent link
    // must not shift the child's body.
    if (setup == Setup::ParentedWhileRunning) child->SetParent(parent, true);
    Step(24);
    float t = 25 * Engine::kFixedStep;
    // t is 0.5 s, one step plus 24, so the child should be at x 3.5. Only it was given a sideways
    // speed.
    EXPECT_NEAR(child->Position().x, 2 + 3 * t, 0.01f);
    // If the parent's move carried the child along as well, the child would fall about twice as
    // far.
    EXPECT_NEAR(child->Position().y, parent->Position().y, 0.01f) << "both fall alike";
    // The tolerance is wide because falling in steps of 0.02 s strays from the exact formula by
    // about 0.05 m here.
    EXPECT_NEAR(parent->Position().y, 10 - 0.5f * 9.81f * t * t, 0.1f);
    // Object and body must agree closely; a child dragged by its parent would part from its own
    // centre of mass.
    EXPECT_LT(Distance(child->Position(), childBody->WorldCenterOfMass()), 1e-4f);
  }
}

TEST_F(Bodies, SceneDataSetsBodyAndColliderFields) {
  // Nearly every value differs from what an untouched component would be expected to hold, so a
  // field that is not read shows up. The constraints are a bit mask: 6 is the Y and Z position
  // flags together.
  engine().Content().AddTemplate("Crate", R"({"name": "Crate", "components": [
      {"type": "Rigidbody", "mass": 3, "isKinematic": true, "useGravity": false, "drag": 0.5,
       "angularDrag": 1, "friction": 0.9, "sleepSpeed": 2, "sleepSpin": 3.5, "constraints": 6},
      {"type": "BoxCollider", "size": [2, 1, 4], "center": [0, 1, 0], "isTrigger": true},
      {"type": "SphereCollider", "radius": 2},
      {"type": "CapsuleCollider", "radius": 0.25, "height": 3, "direction": 2}]})");
  GameObject* o = Instantiate(LoadTemplate("Crate"));
  ASSERT_NE(o, nullptr);
  // Stops here if loading recorded an error, before the single fields are compared.
  ASSERT_TRUE(engine().Errors().empty());
  auto* rb = o->GetComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(rb->Mass(), 3);
  EXPECT_TRUE(rb->IsKinematic());
  EXPECT_FALSE(rb->UseGravity());
  EXPECT_FLOAT_EQ(rb->Drag(), 0.5f);
  EXPECT_FLOAT_EQ(rb->AngularDrag(), 1);
  EXPECT_FLOAT_EQ(rb->Friction(), 0.9f);
  EXPECT_FLOAT_EQ(rb->SleepSpeed(), 2);
  EXPECT_FLOAT_EQ(rb->SleepSpin(), 3.5f);
  EXPECT_EQ(rb->Constraints(), Constraint::FreezePositionY | Constraint::FreezePositionZ);
  auto* box = o->GetComponent<BoxCollider>();
  EXPECT_EQ(box->Size(), Vec3(2, 1, 4));
  EXPECT_EQ(box->Center(), Vec3(0, 1, 0));
  EXPECT_TRUE(box->IsTrigger());
  EXPECT_FLOAT_EQ(o->GetComponent<SphereCollider>()->Radius(), 2);
  auto* cap = o->GetComponent<CapsuleCollider>();
  EXPECT_FLOAT_EQ(cap->Radius(), 0.25f);
  EXPECT_FLOAT_EQ(cap->Height(), 3);
  EXPECT_EQ(cap->Direction(), 2);
}

}  // namespace
}  // namespace rc::test
