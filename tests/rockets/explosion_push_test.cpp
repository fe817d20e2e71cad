// The one-shot pushes (wreck, coin and block pushes) and the removal volume under the map.
#include <gtest/gtest.h>

#include <cmath>

#include "rockets/ExplosionCar.h"
#include "rockets/ExplosionCoin.h"
#include "rockets/ExplosionHelper.h"
#include "rockets/KillAll.h"
#include "targets/blast_fixture.h"

namespace rc::test {
namespace {

class Pushes : public BlastFixture {};

/// Floating 1 kg balls of each tag the pushes look at, all the same distance from the origin.
/// "WreckedCar" and "FreshCar" are both tagged "Car" and told apart by their Used flag.
constexpr float kHeight = 0.6f;
// Builds the balls as a comma-separated list without brackets, so a caller can append more
// objects. FreshCar stands on the diagonal, where 3.5355 along both axes again makes 5 units.
// Gravity is off, so any speed comes from a push.
std::string Balls() {
  struct B {
    const char *name, *tag, *extra;
    float x, z;
  } balls[] = {{"Block", "BitBlocks", "", 5, 0},
               {"Rubble", "Rubble", "", -5, 0},
               {"Loose", "BitBlock", "", 0, 5},
               {"WreckedCar", "Car", R"(, {"type": "KillCar", "Used": true})", 0, -5},
               {"FreshCar", "Car", R"(, {"type": "KillCar"})", 3.5355f, 3.5355f}};
  std::string s;
  for (const B& b : balls) {
    if (!s.empty()) s += ",";
    s += R"({"name": ")" + std::string(b.name) + R"(", "tag": ")" + b.tag + R"(", "position": [)" +
         std::to_string(b.x) + "," + std::to_string(kHeight) + "," + std::to_string(b.z) +
         R"(], "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.3})" +
         b.extra + "]}";
  }
  return s;
}

TEST_F(Pushes, EachPushThrowsItsOwnKindOnceAndTheShortLivedOnesGo) {
  struct Case {
    const char* component;
    const char* pushed;
    float strength;  // of the push on that body, before the fall-off
    bool staysInScene;
  } cases[] = {{"ExplosionCar", "WreckedCar", 400, false},
               {"ExplosionCoin", "Rubble", 400, false},
               {"ExplosionHelper", "Block", 1000, true}};
  const char* all[] = {"Block", "Rubble", "Loose", "WreckedCar", "FreshCar"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    // The arena is built anew for each component, so all balls start at rest.
    Harness& h = Arena(Balls() + R"(, {"name": "Push", "components": [{"type": ")" + c.component + R"("}]})");
    // A Ref instead of a pointer, because the push may be destroyed during the frames below; the
    // Ref then turns false.
    Ref<GameObject> push = h.Find("Push")->SelfRef();
    h.Frames(4);
    const float distance = std::sqrt(25 + kHeight * kHeight);
    // The push fades linearly to nothing at 10 units. The distance is about 5.036, which leaves
    // 0.496 of the strength: a speed of about 3.97 for 400 and 9.93 for 1000.
    const float expected = c.strength * (1 - distance / 10) * 0.02f;
    for (const char* name : all) {
      const float speed = glm::length(h.Get<Rigidbody>(name)->Velocity());
      // The other four must not move at all, which also shows that the car push tells a used wreck
      // from a fresh car.
      if (std::string(name) == c.pushed) EXPECT_NEAR(speed, expected, expected * 0.05f) << name;
      else EXPECT_FLOAT_EQ(speed, 0) << name;
    }
    EXPECT_EQ(static_cast<bool>(push), c.staysInScene);
  }
}

TEST_F(Pushes, TheRemovalVolumeTakesStrayPiecesButNotLooseBlocks) {
  struct Case {
    // The tags differ by one letter: "BitBlock" pieces are removed while "BitBlocks" pieces stay.
    const char* tag;
    bool removed;
  } cases[] = {{"BitBlock", true}, {"New", true}, {"BitBlocks", false}, {"Rubble", false}};
  std::string pieces;
  for (int i = 0; i < 4; ++i) {
    // Each piece begins with a comma because it follows the volume in the object list. They start
    // 3 units apart at y = -30.
    pieces += R"(, {"name": "Piece)" + std::to_string(i) + R"(", "tag": ")" + cases[i].tag + R"(", "position": [)" +
              std::to_string(i * 3) + R"(, -30, 0], "components": [{"type": "Rigidbody"},
              {"type": "BoxCollider"}]})";
  }
  Harness& h = Arena(R"({"template": "KillVolume", "name": "KillVolume"})" + pieces);
  std::vector<Ref<GameObject>> refs;
  for (int i = 0; i < 4; ++i) refs.push_back(h.Find("Piece" + std::to_string(i))->SelfRef());
  h.Seconds(2.0f);
  // An empty Ref means that the piece was destroyed, not merely switched off.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(!refs[i], cases[i].removed) << cases[i].tag;
}

}  // namespace
}  // namespace rc::test
