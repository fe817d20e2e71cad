// Zombies on their own in a small yard: how they run, climb, come down and stop at a hostage.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "support/content_fixture.h"
#include "survival/ClimbingMan.h"
#include "survival/SurvivalSpawner.h"
#include "targets/SpawnedRagdol.h"

namespace rc::test {
namespace {

// Used both as the length of a frame and as the divisor that turns a gain in height into a speed,
// so the two stay equal. A rise of 0.11 in one step reads as 5.5.
constexpr float kStep = 0.02f;

// A test describes its yard as scene text, starts it through Yard and then looks the zombies up by
// name. They run by themselves, so the tests mostly let time pass and watch positions and flags.
class Climbing : public ContentFixture {
 protected:
  // The Zombie template is one of the game's own, so the content must be copied before a scene is
  // started. The base SetUp comes first because it empties the folder.
  void SetUp() override {
    ContentFixture::SetUp();
    CopyGameContent();
  }

  /// A yard: flat ground, the hostage's marker far down -Z, plus `extra` scene objects.
  Harness& Yard(const std::string& extra, Vec3 hostageAt = {0, 0, -60}) {
    // The ground is 1 high and centred at -0.5, so its surface is at y = 0 and a zombie's height
    // reads directly as height above ground. A comma is added before `extra` only when there is
    // something in it, so `extra` must not begin or end with one.
    Write("scenes/First.json", R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "scale": [200, 1, 200], "components": [{"type": "BoxCollider"}]},
      {"name": "HostageLocation", "tag": "HostageLocation", "position": [)" +
                                   Num(hostageAt.x) + "," + Num(hostageAt.y) + "," + Num(hostageAt.z) + "]}" +
                                   (extra.empty() ? "" : ",") + extra + "]}");
    return Start("First");
  }

  // Gives plain decimals with six places and no exponent, which can go straight into the JSON.
  static std::string Num(float v) { return std::to_string(v); }

  // Turned by 180 degrees the zombie faces -Z, where the marker stands by default.
  static std::string Zombie(const std::string& name, Vec3 at) {
    return R"({"name": ")" + name + R"(", "template": "Zombie", "position": [)" + Num(at.x) + "," + Num(at.y) + "," +
           Num(at.z) + R"(], "rotation": [0, 180, 0]})";
  }

  // The centre is raised by half the height so that the wall stands on the ground: a height of 6
  // puts the centre at 3 and the top at 6.
  static std::string Wall(float z, float height) {
    return R"({"name": "Wall", "position": [0, 0, )" + Num(z) + R"(], "components": [
      {"type": "BoxCollider", "size": [40, )" +
           Num(height) + R"(, 0.4], "center": [0, )" + Num(height / 2) + R"(, 0]}]})";
  }

  GameObject* Find(const std::string& name) { return harness_->Find(name); }
  ClimbingMan* Legs(const std::string& name) { return harness_->Get<ClimbingMan>(name); }
};

TEST_F(Climbing, EachZombieRunsOnOpenGroundAtItsOwnSteadySpeed) {
  Harness& h = Yard(Zombie("A", {-6, 0, 0}) + "," + Zombie("B", {0, 0, 0}) + "," + Zombie("C", {6, 0, 0}));
  // The zombies get half a second to start running before their speeds and positions are read.
  h.Seconds(0.5f);
  std::vector<float> speeds;
  for (const char* name : {"A", "B", "C"}) {
    ClimbingMan* z = Legs(name);
    ASSERT_NE(z, nullptr);
    EXPECT_GE(z->runSpeedTemp, 4.0f);
    EXPECT_LE(z->runSpeedTemp, 7.0f);
    speeds.push_back(z->runSpeedTemp);
  }
  // Fails only if all three speeds agree; two equal draws are accepted.
  EXPECT_FALSE(speeds[0] == speeds[1] && speeds[1] == speeds[2]) << "each zombie draws its own speed";

  std::vector<Vec3> before;
  for (const char* name : {"A", "B", "C"}) before.push_back(Find(name)->Position());
  h.Seconds(2.0f);
  for (int i = 0; i < 3; ++i) {
    Vec3 now = Find(std::string(1, static_cast<char>('A' + i)))->Position();
    // They run towards -Z, so the difference is positive. At a speed of 5 it is about 10 units
    // over the two seconds.
    EXPECT_NEAR(before[i].z - now.z, speeds[i] * 2.0f, 0.2f) << "zombie " << i;
    EXPECT_NEAR(now.y, 0.0f, 1e-3f) << "stays on the ground";
  }
}

TEST_F(Climbing, AZombieClimbsAFenceSpeedsUpOverTheTopAndComesDownOnTheFarSide) {
  Harness& h = Yard(Zombie("Z", {0, 0, 0}) + "," + Wall(-8, 6));
  GameObject* z = nullptr;
  ASSERT_TRUE(h.RunUntil([&] { return (z = Find("Z")) && Legs("Z")->climbing; }, 600));
  ClimbingMan* legs = Legs("Z");
  Animator* anim = legs->characterAnimator.Get();
  ASSERT_NE(anim, nullptr);

  // Per physics step: how fast it rose, and how many times the climb-over began.
  std::vector<float> rises;
  int climbOvers = 0, climbOverFrames = 0;
  bool wasUp = false, firstClimb = true;
  float highest = 0, lastY = z->Position().y;
  // Stops once the zombie is well past the wall at -8, or after 300 steps, which is six seconds.
  for (int i = 0; i < 50 * 6 && z->Position().z > -14; ++i) {
    h.engine().Frame(kStep);
    const float y = z->Position().y;
    // Once the zombie has stopped climbing this stays false, so the rises hold the first ascent
    // alone, without the way down or the run after it.
    firstClimb = firstClimb && legs->climbing;
    if (firstClimb) rises.push_back((y - lastY) / kStep);
    // Counts the changes from false to true, so a climb-over that lasts many steps counts once.
    if (legs->climbingUp && !wasUp) ++climbOvers;
    wasUp = legs->climbingUp;
    if (anim->IsInState("ClimbOver")) ++climbOverFrames;
    highest = std::max(highest, y);
    lastY = y;
  }
  ASSERT_FALSE(rises.empty());
  EXPECT_NEAR(rises.front(), 5.5f, 0.01f) << "climbs at the normal speed first";
  // 6.6 is 1.2 times the normal climbing speed of 5.5.
  EXPECT_NEAR(*std::max_element(rises.begin(), rises.end()), 6.6f, 0.01f) << "faster over the top";
  EXPECT_EQ(climbOvers, 1) << "one climb-over for the fence";
  EXPECT_GT(climbOverFrames, 0) << "the climb-over is played";
  EXPECT_GT(highest, 6.0f - 1.5f) << "its feet got near the top of the fence";
  // Down on the far side and on its feet again, running on at its own speed.
  EXPECT_LT(z->Position().z, -8.5f);
  EXPECT_GE(z->Position().y, 0.0f);
  EXPECT_LT(z->Position().y, 0.2f);
  EXPECT_FALSE(anim->GetBool("Fall"));
  EXPECT_FALSE(anim->GetBool("Climb"));
  // runSpeedTemp keeps the speed this zombie drew, and runSpeed has to be back at it after the
  // climb.
  EXPECT_FLOAT_EQ(legs->runSpeed, legs->runSpeedTemp);
}

TEST_F(Climbing, AZombieClimbsTheBackOfAnotherThatStandsInItsWay) {
  Harness& h = Yard(Zombie("Front", {0, 0, -4}) + "," + Zombie("Back", {0, 0, 0}));
  h.Frames(2);
  // Stops the front zombie in the path of the other, which starts four units behind it.
  Legs("Front")->StopCharacter = true;
  ASSERT_TRUE(h.RunUntil([&] { return Legs("Back")->climbing; }, 300));
  h.Seconds(0.3f);
  // 0.3 s at the climbing speed of 5.5 gives about 1.65, so 1.0 leaves some room.
  EXPECT_GT(Find("Back")->Position().y, 1.0f);
  EXPECT_NEAR(Find("Front")->Position().y, 0.0f, 1e-4f) << "the one below does not move";
}

TEST_F(Climbing, AZombieFacesTheHostageAboutTheVerticalOnlyEvenWhileClimbing) {
  // The hostage's marker high up and off to one side: no pitch, no roll, only the turn.
  Harness& h = Yard(Zombie("Z", {0, 0, 0}) + "," + Wall(-6, 8), {10, 30, -40});
  bool sawClimb = false;
  for (int i = 0; i < 120; ++i) {
    h.Frame();
    GameObject* z = Find("Z");
    if (!z || i < 2) continue;  // turned by its first physics step
    sawClimb = sawClimb || Legs("Z")->climbing;
    Vec3 up = z->Up();
    EXPECT_NEAR(up.y, 1.0f, 1e-4f) << "frame " << i;
    // The marker's height is dropped, since the turn is judged on the ground plane alone.
    Vec3 to = Vec3(10, 0, -40) - z->Position();
    to.y = 0;
    Vec3 f = z->Forward();
    // This cross product is zero when the two directions lie on one line. It grows with the
    // distance to the marker, so the tolerance is scaled by it. The line below rules out facing
    // exactly the wrong way.
    EXPECT_NEAR(f.x * to.z - f.z * to.x, 0.0f, 1e-3f * std::sqrt(to.x * to.x + to.z * to.z)) << "frame " << i;
    EXPECT_GT(f.x * to.x + f.z * to.z, 0.0f);
  }
  // Without this the test could pass with a zombie that never left the ground.
  EXPECT_TRUE(sawClimb);
}

TEST_F(Climbing, EveryArrivalWidensTheHostagesReachUpToFifteen) {
  // Twelve zombies in a ring, all making for the hostage in the middle.
  std::string ring;
  // Places one zombie every 30 degrees on a circle of radius 30. The comma after each is wanted,
  // because the hostage object follows the last.
  for (int i = 0; i < 12; ++i) {
    const float a = static_cast<float>(i) * 6.2831853f / 12;
    ring += Zombie("Z" + std::to_string(i), {30 * std::sin(a), 0, 30 * std::cos(a)}) + ",";
  }
  ring += R"({"name": "Hostage", "tag": "Hostage", "layer": 2, "components": [
      {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
      {"type": "CapsuleCollider", "isTrigger": true, "radius": 4, "height": 10, "center": [0, 2, 0]}],
     "children": [{"name": "Figure", "template": "HostageMiddleFigure"}]})";
  Harness& h = Yard(ring, {0, 0, 0});
  // A zombie that cannot be found does not count as stopped, so the wait below needs all twelve to
  // be present.
  auto stopped = [&] {
    int n = 0;
    for (int i = 0; i < 12; ++i)
      if (ClimbingMan* z = Legs("Z" + std::to_string(i)); z && z->StopCharacter) ++n;
    return n;
  };
  ASSERT_TRUE(h.RunUntil([&] { return stopped() == 12; }, 60 * 15)) << stopped() << " arrived";
  auto* reach = Find("Hostage")->GetComponent<CapsuleCollider>();
  // The reach started at 4, and twelve arrivals are enough to bring it to its limit.
  EXPECT_FLOAT_EQ(reach->Radius(), 15.0f);
  EXPECT_TRUE(SurvivalSpawner::HostageKilled);
  EXPECT_TRUE(Find("Hostage/Figure")->GetComponent<Animator>()->GetBool("Crouch"));
  // Stopped for good: no step moves it, and it still counts as running.
  Vec3 at = Find("Z0")->Position();
  h.Seconds(1);
  // Compared exactly, so even a tiny drift would fail.
  EXPECT_EQ(Find("Z0")->Position(), at);
  EXPECT_TRUE(Legs("Z0")->characterAnimator.Get()->GetBool("Start"));
}

TEST_F(Climbing, HitCharacterLeavesOneRagdollAndTakesTheZombieOut) {
  Harness& h = Yard(Zombie("Z", {0, 0, 0}));
  h.Frames(3);
  // The pointer is taken before the hits because the checks below look at the object after it has
  // been switched off.
  GameObject* z = Find("Z");
  Legs("Z")->HitCharacter();
  Legs("Z")->HitCharacter();
  h.Frame();
  EXPECT_FALSE(z->ActiveSelf());
  EXPECT_EQ(z->Tag(), "Off");
  ASSERT_NE(FindObjectOfType<SpawnedRagdol>(), nullptr);
  // The one ragdoll's pelvis and chest: a second call made no second one.
  EXPECT_EQ(FindGameObjectsWithTag("Off").size(), 2u);
}

}  // namespace
}  // namespace rc::test
