// The aim probes: the ray that puts the ball on whatever lies under the aim, and the ball that
// counts the criminals inside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aim/aim_fixture.h"
#include "platform/physics.h"

namespace rc::test {
namespace {

class AimProbe : public AimFixture {
 protected:
  /// Where the first press puts the marker, in the world.
  static Vec3 Corner() { return Vec3(kNearEdge * kAreaScale, 0, kNearEdge * kAreaScale); }
  /// Finger down and held where it landed: the probe is shown at the marker.
  void Hold() {
    h().Press({270, 300});
    h().Frames(4);
  }
};

TEST_F(AimProbe, BallCountsTheCriminalsInsideIt) {
  // A stand-in with one collider tagged as a criminal gives one entry report, which halves to 0.
  const std::string oneCollider = R"({"name": "Decoy", "tag": "Criminal", "position": [0.336, 0.5, 0.336],
      "components": [{"type": "BoxCollider"}]})";
  struct Case {
    const char* what;
    std::vector<Vec3> criminals;  // offsets from the marker, world units
    std::string objects;
    int count;
  };
  const Case cases[] = {
      {"nobody", {}, "", 0},
      {"one inside", {{0, 0, 0}}, "", 1},
      {"two inside", {{-0.4f, 0, 0}, {0.4f, 0, 0}}, "", 2},
      {"one inside, one well outside", {{0, 0, 0}, {6, 0, 0}}, "", 1},
      {"a single collider tagged as a criminal", {}, oneCollider, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Range r;
    r.objects = c.objects;
    Play(r);
    for (Vec3 off : c.criminals) Instantiate(LoadTemplate("Criminal"), Corner() + off, Identity());
    h().Frame();
    Hold();
    ASSERT_TRUE(Probe()->ActiveSelf());
    EXPECT_EQ(RayBallChecker::MenInZone, c.count);
  }
}

TEST_F(AimProbe, CountRestartsEachTimeTheBallIsShownAndHoldsWhileItIsAway) {
  Play();
  Instantiate(LoadTemplate("Criminal"), Corner(), Identity());
  h().Frame();
  Hold();
  ASSERT_EQ(RayBallChecker::MenInZone, 1);
  Probe()->SetActive(false);
  h().Frames(3);
  EXPECT_EQ(RayBallChecker::MenInZone, 1) << "kept while the ball is away";
  Probe()->SetActive(true);
  h().Frames(3);
  EXPECT_EQ(RayBallChecker::MenInZone, 1) << "entries of the new showing only, not added to the old count";
  EXPECT_EQ(Probe()->GetComponent<RayBallChecker>()->ShowMenInZOne, 2);
}

TEST_F(AimProbe, RayPutsTheBallOnWhateverIsUnderTheAim) {
  struct Case {
    const char* what;
    std::string objects;
    float y;  // world height of the ball
  };
  const std::string roof = R"({"name": "House", "position": [0.336, 2, 0.336], "scale": [3, 4, 3],
      "components": [{"type": "BoxCollider"}]})";
  // On the ignore-ray layer, as the markers and rockets are: the ray passes through.
  const std::string marker = R"({"name": "Marker", "layer": 2, "position": [0.336, 2, 0.336], "scale": [3, 4, 3],
      "components": [{"type": "BoxCollider"}]})";
  const Case cases[] = {
      {"open ground", "", 0},
      {"a roof", roof, 4},
      {"something on the ignore-ray layer", marker, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Range r;
    r.objects = c.objects;
    Play(r);
    Hold();
    const Vec3 ball = Probe()->Position();
    EXPECT_NEAR(ball.y, c.y, 1e-3f);
    EXPECT_NEAR(ball.x, Corner().x, 1e-3f);
    EXPECT_NEAR(ball.z, Corner().z, 1e-3f);
  }
}

TEST_F(AimProbe, BallStaysAtItsLastHitWhenTheRayMissesAndMovesWhileHidden) {
  Play();
  GameManager::RocketsLeft = 0;  // the ball stays hidden: the ray still works
  h().Frames(2);
  EXPECT_FALSE(Probe()->ActiveSelf());
  EXPECT_NEAR(Probe()->Position().y, 0, 1e-3f) << "placed on the ground while hidden";
  const Vec3 last = Probe()->Position();
  // Out past the edge of the ground and the catcher: nothing below.
  h().Find("AimArea")->SetPosition(Vec3(1000, 0, 0));
  h().Frames(2);
  EXPECT_NEAR(Distance(Probe()->Position(), last), 0, 1e-4f);
}

}  // namespace
}  // namespace rc::test
