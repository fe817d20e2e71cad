// TNT crates: a rocket's touch and the rocket's own blast each set a crate off, and a crate
// reaches further than a blast but leaves other crates and fences alone.
#include <gtest/gtest.h>

#include "rockets/ExplosionTnt.h"
#include "targets/CheckHit.h"
#include "targets/blast_fixture.h"

namespace rc::test {
namespace {

class Crates : public BlastFixture {};

/// A kinematic body tagged "Rocket" with a trigger ball, flown in by the test as a rocket would.
std::string Rocket(const std::string& name, float z) {
  return R"({"name": ")" + name + R"(", "tag": "Rocket", "position": [0, 0.6, )" + std::to_string(z) + R"(],
    "components": [{"type": "Rigidbody", "isKinematic": true},
                   {"type": "SphereCollider", "radius": 0.3, "isTrigger": true}]})";
}

/// A 1 kg floating block, 18 units from the crate: inside the crate's reach, outside a blast's.
const char* kBlock = R"({"name": "Block", "tag": "BitBlocks", "position": [18, 0.6, 0],
    "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}]})";

TEST_F(Crates, ARocketThatTouchesACrateSetsItOffTwice) {
  Harness& h = Arena(std::string(R"({"template": "TNTCrate", "name": "Crate"},)") + Rocket("Rocket", -6) + "," +
                     Rocket("Rocket2", 6) + "," + kBlock);
  UpGradeManager::BlastRadius = 3;  // the rocket's blast reaches the crate, not the block
  h.Frame();
  auto* crate = h.Get<ExplosionTnt>("Crate");
  Ref<GameObject> crateRef = h.Find("Crate")->SelfRef();

  GameObject* rocket = h.Find("Rocket");
  for (int i = 0; i < 60 && crate->DoOnce == 0; ++i) {
    rocket->Translate({0, 0, 0.25f}, Space::World);
    h.Frame();
  }
  ASSERT_EQ(crate->DoOnce, 1) << "the rocket's touch set the crate off";
  EXPECT_EQ(crate->Bangs(), 1);
  // A second rocket touching the crate before it goes finds it already set off.
  GameObject* rocket2 = h.Find("Rocket2");
  rocket2->SetPosition(crate->Owner().Position() + Vec3(0, 0.6f, 0));
  h.Frames(2);
  EXPECT_EQ(crate->Bangs(), 1);
  h.Frames(2);
  const float afterTouch = h.Get<Rigidbody>("Block")->Velocity().x;
  EXPECT_GT(afterTouch, 0);

  // The rocket detonates where it touched: its blast sets the crate off again.
  Spawn("ExplosionBlast", rocket->Position());
  rocket->SetActive(false);
  h.Frames(3);
  EXPECT_EQ(crate->Bangs(), 2);
  EXPECT_EQ(crate->DoOnce, 1);
  EXPECT_GT(h.Get<Rigidbody>("Block")->Velocity().x, afterTouch * 1.5f) << "the block was thrown twice";

  h.Seconds(0.35f);
  EXPECT_FALSE(crateRef) << "the crate is gone 0.3 s after its first bang";
}

TEST_F(Crates, ACrateKillsAndThrowsButLeavesCratesFencesAndTheDeadAlone) {
  Harness& h = Arena(R"({"template": "TNTCrate", "name": "Crate"},
      {"template": "TNTCrate", "name": "Other", "position": [4, 0, 0]},
      {"template": "Fence", "name": "Fence", "position": [-4, 0, 0]},
      {"template": "Criminal", "name": "Target", "position": [0, 0, 20]},
      {"name": "Dead", "tag": "Off", "position": [0, 0.6, -5],
       "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider"}]})");
  h.Frame();
  h.Get<ExplosionTnt>("Crate")->ExplodeNow();
  h.Frames(2);
  EXPECT_TRUE(h.Get<CheckHit>("Target")->Killed()) << "20 units is inside the crate's 25";
  EXPECT_EQ(h.Get<ExplosionTnt>("Other")->Bangs(), 0);
  EXPECT_TRUE(h.Get<Rigidbody>("Fence")->IsKinematic());
  EXPECT_FLOAT_EQ(glm::length(h.Get<Rigidbody>("Dead")->Velocity()), 0);
}

}  // namespace
}  // namespace rc::test
