// The rocket blast: what it reaches, what it does to each kind of thing it finds, and how long
// it keeps throwing the dead.
#include <gtest/gtest.h>

#include <cmath>

#include "level/GameManager.h"
#include "rockets/ExplosionTnt.h"
#include "rockets/ExplosionZone.h"
#include "rockets/IsEiffelTower.h"
#include "rockets/KillCar.h"
#include "targets/CheckHit.h"
#include "targets/blast_fixture.h"

namespace rc::test {
namespace {

// The values are printed with six decimals, so 11.5 becomes 11.500000, and the text is pasted into
// the scene JSON unquoted.
std::string At(Vec3 p) {
  return "[" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + "]";
}

/// A 1 kg ball with its tag, floating without gravity so that a push shows in its velocity.
std::string Ball(const std::string& name, const std::string& tag, Vec3 at, const std::string& extra = "") {
  // `extra` lands inside the components array after the collider, so it must begin with a comma,
  // as the used car's KillCar entry does. The closing brackets are added after it.
  return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": )" + At(at) +
         R"(, "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.3})" +
         extra + "]}";
}

class Blasts : public BlastFixture {
 protected:
  static Vec3 VelocityOf(Harness& h, const std::string& name) { return h.Get<Rigidbody>(name)->Velocity(); }
};

// Each row places a criminal at a distance on the x axis and checks whether a blast at the origin
// kills it. The rows sit just either side of a radius: 11.5 and 12.5 around 12, then 1.5 and 3
// around the cluster blast's 2.
TEST_F(Blasts, RadiusAndStrengthComeFromTheUpgradesExceptForClusterBlasts) {
  struct Case {
    bool scatter;
    float upgradeRadius, upgradePower;
    float distance;
    float radius, power;
    bool kills;
  } cases[] = {
      {false, 12, 1100, 11.5f, 12, 1100, true}, {false, 12, 1100, 12.5f, 12, 1100, false},
      {false, 20, 1800, 18, 20, 1800, true},    {true, 20, 1800, 1.5f, 2, 100, true},
      {true, 20, 1800, 3.0f, 2, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.scatter ? "cluster blast at " : "rocket blast at ") + std::to_string(c.distance));
    Harness& h = Arena(R"({"template": "Criminal", "name": "Target", "position": )" + At({c.distance, 0, 0}) + "}");
    // The upgrades must be in place before the blast is spawned, because the blast takes its size
    // from them. The cluster rows set 20 and 1800 as well, to show that a cluster blast keeps its
    // own 2 and 100.
    UpGradeManager::BlastRadius = c.upgradeRadius;
    UpGradeManager::BlastPower = c.upgradePower;
    h.Frame();
    GameObject* blast = Spawn(c.scatter ? "ExplosionBlastSmall" : "ExplosionBlast", {0, 0.3f, 0});
    auto* zone = blast->GetComponent<ExplosionZone>();
    h.Frame();
    EXPECT_FLOAT_EQ(zone->radius, c.radius);
    EXPECT_FLOAT_EQ(zone->power, c.power);
    EXPECT_EQ(h.Get<CheckHit>("Target")->Killed(), c.kills);
  }
}

TEST_F(Blasts, ThrowLooseBlocksAndRubbleWithAForceThatFadesWithDistance) {
  Harness& h = Arena(Ball("Near", "BitBlocks", {3, 0.5f, 0}) + "," + Ball("Far", "Rubble", {-9, 0.5f, 0}) + "," +
                     Ball("Plain", "Untagged", {0, 0.5f, 3}));
  h.Frame();
  Spawn("ExplosionBlast", {0, 0.5f, 0});
  // Four frames are about 0.067 s, enough for several 0.02 s physics steps, so the push has been
  // turned into velocity by then. The figures below also require that blocks and rubble get a
  // single push, unlike the dead.
  h.Frames(4);
  // One push spread over a 0.02 s step: 1100 x (1 - d / 12) x 0.02 for a 1 kg body.
  const float nearExpected = 1100 * (1 - 3.0f / 12) * 0.02f;
  // For a 1 kg ball this gives 5.5 units per second at 9 units, against 16.5 at 3 units.
  const float farExpected = 1100 * (1 - 9.0f / 12) * 0.02f;
  EXPECT_NEAR(glm::length(VelocityOf(h, "Near")), nearExpected, nearExpected * 0.05f);
  EXPECT_NEAR(glm::length(VelocityOf(h, "Far")), farExpected, farExpected * 0.05f);
  EXPECT_GT(VelocityOf(h, "Near").x, 0) << "away from the centre";
  EXPECT_GT(VelocityOf(h, "Near").y, 0) << "and upwards, from the lowered centre";
  EXPECT_LT(VelocityOf(h, "Far").x, 0);
  // This ball is also 3 units from the centre, so only its tag sets it apart from the near one.
  EXPECT_FLOAT_EQ(glm::length(VelocityOf(h, "Plain")), 0) << "untagged bodies are left alone";
}

TEST_F(Blasts, ReleaseFencesWithoutPushingThem) {
  Harness& h = Arena(R"({"template": "Fence", "name": "Fence", "position": [4, 0, 0]})");
  h.Frame();
  auto* body = h.Get<Rigidbody>("Fence");
  ASSERT_TRUE(body->IsKinematic());
  Spawn("ExplosionBlast", {0, 0.5f, 0});
  h.Frame();
  EXPECT_FALSE(body->IsKinematic());
  EXPECT_EQ(h.Find("Fence")->Layer(), Layers::ReleasedFence);
  h.Frames(2);
  // A push at this distance would give 1100 x (1 - 4 / 12) x 0.02 = 14.7. The limit of 0.3 leaves
  // room only for the first movement of a fence starting to topple.
  const Vec3 v = body->Velocity();
  EXPECT_LT(std::abs(v.x), 0.3f) << "a push from 4 units would be about 15 units per second";
  // Left to itself, the released fence topples over where it stood.
  float highest = 0;
  // The height is sampled on each of the 120 frames, because a fence thrown up and landed again
  // would pass a check made only at the end.
  for (int i = 0; i < 120; ++i) {
    h.Frame();
    highest = std::max(highest, h.Find("Fence")->Position().y);
  }
  // An up axis with y below 0.5 means a lean of more than 60 degrees.
  EXPECT_LT(h.Find("Fence")->Up().y, 0.5f);
  EXPECT_LT(highest, 0.3f) << "it falls, it is not thrown";
}

TEST_F(Blasts, WreckACarReachedByTwoBlastsOnceAndPushAWreckWithoutCountingIt) {
  // The car's wreck and coins are left out: this is about the blasts' side of the call.
  Harness& h = Arena(R"({"name": "Car", "tag": "Car", "position": [3, 0, 0], "components": [
                           {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [2, 1.5, 4]},
                           {"type": "KillCar"}]},)" +
                     Ball("Wreck", "Car", {-3, 0.5f, 0}, R"(, {"type": "KillCar", "Used": true})"));
  h.Frame();
  GameManager::BankCarsHit = 0;
  // The car is removed during the test, so it is followed by a Ref that turns false, not by a raw
  // pointer.
  Ref<GameObject> car = h.Find("Car")->SelfRef();
  Spawn("ExplosionBlast", {0, 0.5f, 0});
  Spawn("ExplosionBlast", {0, 0.5f, 0});
  h.Frame();
  EXPECT_EQ(GameManager::BankCarsHit, 1) << "wrecked and counted once";
  EXPECT_FALSE(car) << "the wrecked car has gone";
  h.Frame();
  EXPECT_EQ(GameManager::BankCarsHit, 1);
  // A car already used is pushed by both blasts, not wrecked again.
  const float onePush = 1100 * (1 - 3.0f / 12) * 0.02f;
  // Two pushes of 16.5 make 33, and the limit is 1.8 x 16.5 = 29.7, so one push alone cannot pass.
  EXPECT_GT(glm::length(VelocityOf(h, "Wreck")), 1.8f * onePush);
}

TEST_F(Blasts, KeepThrowingTheDeadForTheirShortLifeOnly) {
  Harness& h = Arena(Ball("Dead", "Off", {3, 0.5f, 0}));
  h.Frame();
  GameObject* blast = Spawn("ExplosionBlast", {0, 0.5f, 0});
  Ref<GameObject> ref = blast->SelfRef();
  auto* zone = blast->GetComponent<ExplosionZone>();
  h.Frame();
  EXPECT_TRUE(zone->CanExplode);
  int frames = 1;
  // The count starts at one for the frame already run. The limit of ten ends the loop if the blast
  // never goes, and the check on `ref` then fails.
  while (ref && frames < 10) {
    h.Frame();
    ++frames;
  }
  EXPECT_FALSE(ref) << "the blast removes itself";
  EXPECT_LE(frames, 4) << "0.03 s at 60 frames a second";
  h.Frames(2);  // the last push is spent in the next physics step
  const float thrown = glm::length(VelocityOf(h, "Dead"));
  const float onePush = 1100 * (1 - 3.0f / 12) * 0.02f;
  // The limit is 1.5 x 16.5 = 24.75, which lies between one push and two.
  EXPECT_GT(thrown, 1.5f * onePush) << "pushed on more than one frame";
  h.Frames(10);
  EXPECT_NEAR(glm::length(VelocityOf(h, "Dead")), thrown, 1e-3f) << "and no more once the blast is gone";
}

TEST_F(Blasts, ActOnlyOnBodiesThatSitOnTheColliderTheyFind) {
  // A criminal whose only collider sits on a child finds no body there and is left alive; a
  // criminal without CheckHit is still thrown.
  Harness& h = Arena(R"({"name": "Hidden", "tag": "Criminal", "position": [3, 1, 0],
        "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "CheckHit"}],
        "children": [{"name": "Shape", "tag": "Criminal", "components": [{"type": "SphereCollider"}]}]},)" +
                     Ball("Bare", "Criminal", {-3, 0.5f, 0}));
  h.Frame();
  Spawn("ExplosionBlast", {0, 0.5f, 0});
  h.Frames(2);
  // The body and CheckHit are on the parent and the collider is on the child, so a blast that
  // climbed to the parent would kill this criminal.
  EXPECT_FALSE(h.Get<CheckHit>("Hidden")->Killed());
  EXPECT_FLOAT_EQ(glm::length(h.Get<Rigidbody>("Hidden")->Velocity()), 0);
  EXPECT_GT(glm::length(VelocityOf(h, "Bare")), 1.0f);
}

TEST_F(Blasts, BreakLandmarksThatCratesLeaveStanding) {
  struct Case {
    const char* blast;
    bool breaks;
  } cases[] = {{"ExplosionBlast", true}, {"ExplosionBlastSmall", true}, {"TNTCrate", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blast);
    Harness& h = Arena(R"({"name": "Tower", "tag": "ExplodableSection", "position": [1, 0.5, 0],
        "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"},
                       {"type": "IsEiffelTower", "BlockPop": "Tower/Broken"}],
        "children": [{"name": "Broken", "active": false}]})");
    h.Frame();
    GameObject* b = Spawn(c.blast, {0, 0.5f, 0});
    // A spawned crate waits to be set off, while the blasts act by themselves. Only the crate's
    // row finds an ExplosionTnt here.
    if (auto* tnt = b->GetComponent<ExplosionTnt>()) tnt->ExplodeNow();
    h.Frame();
    EXPECT_EQ(h.Get<IsEiffelTower>("Tower")->DoThisOnce, c.breaks ? 1 : 0);
  }
}

}  // namespace
}  // namespace rc::test
