// The aim control: drags in screen pixels move the marker inside its rectangle, continuing from
// the last committed drag; a drag made while a rocket flies is thrown away at the next press.
#include <gtest/gtest.h>

#include <string>

#include "aim/aim_fixture.h"

namespace rc::test {
namespace {

class AimControl : public AimFixture {};

constexpr Vec2 kFinger{270, 300};

TEST_F(AimControl, DragMovesMarkerOneUnitPer250PixelsInsideItsBounds) {
  struct Case {
    const char* what;
    Vec2 delta;
    float x, z;  // the marker's local position while the finger is still down
    std::string bounds = "";
  };
  // Before the first commit the bases are 0 across and 1.3 pixels down the screen.
  const float n = kNearEdge;
  const Case cases[] = {
      {"right", {250, 0}, 1, n},
      {"up the screen", {0, 500}, n, (500 - 1.3f) / 250},
      {"diagonal", {125, 250}, 0.5f, (250 - 1.3f) / 250},
      {"far past the far edges", {2000, 2000}, kFarEdge, kFarEdge},
      {"past the near edges", {-300, -300}, n, n},
      // Equal bounds pin an axis; inverted ones let the upper bound win.
      {"equal x bounds", {400, 250}, 0.4f, (250 - 1.3f) / 250, R"(, "MaxHieghtX": -100, "MaxBottomX": -100)"},
      {"inverted y bounds", {0, 100}, n, kFarEdge, R"(, "MaxHieght": -21, "MaxBottom": -646)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Range r;
    r.moveCamFields = c.bounds;
    r.aimerHeight = 0.25f;
    Play(r);
    GameManager::RocketsLeft = 0;  // no shots: only the aim moves
    Drag(kFinger, c.delta);
    const Vec3 p = Aimer()->LocalPosition();
    EXPECT_NEAR(p.x, c.x, 1e-4f);
    EXPECT_NEAR(p.z, c.z, 1e-4f);
    EXPECT_FLOAT_EQ(p.y, 0.25f) << "the marker's height is never changed";
    // The marker's world position is what the target points follow.
    EXPECT_NEAR(h().Find("AimArea/Aimer/Target")->Position().x, c.x * kAreaScale, 1e-3f);
  }
}

TEST_F(AimControl, MarkerStaysWhereTheSceneHasItUntilTheFirstPress) {
  Play();
  Aimer()->SetLocalPosition(Vec3(1.5f, 0, 1.5f));
  h().Frames(3);
  EXPECT_NEAR(Aimer()->LocalPosition().x, 1.5f, 1e-5f);
  h().Press(kFinger);
  h().Frame();
  EXPECT_NEAR(Aimer()->LocalPosition().x, kNearEdge, 1e-5f) << "the first press starts from the bases";
  EXPECT_NEAR(Aimer()->LocalPosition().z, kNearEdge, 1e-5f);
}

TEST_F(AimControl, DragsContinueFromTheLastCommittedOne) {
  Play();
  GameManager::RocketsLeft = 0;
  Swipe(kFinger, {250, 0});
  Swipe(kFinger + Vec2(-100, 50), {250, 250});
  const Vec3 p = Aimer()->LocalPosition();
  // The first drag committed x = 1 and z on the near edge; the second adds one unit to each.
  EXPECT_NEAR(p.x, 2, 1e-4f);
  EXPECT_NEAR(p.z, kNearEdge + 1, 1e-4f);
}

TEST_F(AimControl, LeavesAnEdgeWithinOneDragOnlyWhenTheFingerComesBackPastIt) {
  Play();
  GameManager::RocketsLeft = 0;
  Drag(kFinger, {-400, 0});
  h().Move(kFinger + Vec2(-300, 0));
  h().Frame();
  EXPECT_NEAR(Aimer()->LocalPosition().x, kNearEdge, 1e-5f) << "still past the edge";
  h().Move(kFinger + Vec2(100, 0));
  h().Frame();
  EXPECT_NEAR(Aimer()->LocalPosition().x, 0.4f, 1e-4f);
  // Once a drag that ended on the edge is committed, the next drag leaves it at once.
  h().Move(kFinger + Vec2(-600, 0));
  h().Frame();
  h().Release();
  h().Frame();
  Drag(kFinger, {100, 0});
  EXPECT_NEAR(Aimer()->LocalPosition().x, kNearEdge + 0.4f, 1e-4f);
}

TEST_F(AimControl, FiringReleaseCommitsButADragDuringFlightIsUndoneAtTheNextPress) {
  Play();
  Swipe(kFinger, {250, 0});
  ASSERT_EQ(Rockets().size(), 1u) << "the release fired";
  ASSERT_TRUE(ShootController::RocketInPlay);

  Drag(kFinger, {250, 0});
  EXPECT_NEAR(Aimer()->LocalPosition().x, 2, 1e-4f) << "the marker follows the finger in flight";
  h().Release();
  h().Frame();
  EXPECT_NEAR(Aimer()->LocalPosition().x, 2, 1e-4f) << "a release does not move the marker";

  h().Press(kFinger);
  h().Frame();
  // Back to where the shot was fired from, not to the corner: the shot's own release counted.
  EXPECT_NEAR(Aimer()->LocalPosition().x, 1, 1e-4f);
  h().Release();
  h().Frame();

  ASSERT_TRUE(UntilAllDetonated());
  Drag(kFinger, {0, 250});
  EXPECT_NEAR(Aimer()->LocalPosition().x, 1, 1e-4f);
  EXPECT_NEAR(Aimer()->LocalPosition().z, kNearEdge + 1, 1e-4f);
}

TEST_F(AimControl, InRapidFireEveryReleaseCommits) {
  Play();
  Shooter()->AllowFastShooting = true;
  Swipe(kFinger, {250, 0});
  Swipe(kFinger, {250, 0});
  EXPECT_EQ(AllRockets().size(), 2u);
  h().Press(kFinger);
  h().Frame();
  EXPECT_NEAR(Aimer()->LocalPosition().x, 2, 1e-4f);
}

}  // namespace
}  // namespace rc::test
