// Walking agents on the navigation surface: round buildings, round each other, through the
// gap a fallen building leaves, and down with the floor that was blown away under them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/harness.h"
#include "platform/nav.h"
#include "platform/nav/nav_module.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace rc::test {
namespace {

// These tests put agents and blocks on a 40 by 40 slab whose top lies at y 0, run the harness and
// judge the result by where the agents end up. Building and Walker only place objects, so the
// harness has to be advanced before anything moves. Some tests go through the agent alone, others
// also query the navigation surface or count the tiles it has built. Switching a block's object
// off stands for its collapse, and the surface and the agents on it have to follow from that.
class Nav : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_ = std::make_unique<Harness>();
    GameObject* ground = CreateObject("Ground");
    ground->SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->SetSize(Vec3(40, 1, 40));
  }
  Engine& engine() { return harness_->engine(); }

  /// A block of flats standing on the ground: static, or a dynamic body marked as an obstacle.
  GameObject* Building(const std::string& name, Vec3 foot, Vec3 size, bool obstacle = false) {
    GameObject* o = CreateObject(name);
    o->SetPosition(foot);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    // The object's position is its foot, so the box is raised by half its height: a size.y of 6
    // then spans y 0 to 6, not -3 to 3.
    box->SetCenter(Vec3(0, size.y / 2, 0));
    if (obstacle) {
      o->AddComponent<Rigidbody>()->SetMass(40);
      o->AddComponent<NavMeshObstacle>();
    }
    return o;
  }
  NavMeshAgent* Walker(const std::string& name, Vec3 at, bool withBody = false) {
    GameObject* o = CreateObject(name);
    o->SetPosition(at);
    if (withBody) {
      o->AddComponent<CapsuleCollider>();
      // Kinematic, so gravity does not pull the body down while the agent walks it; the blown-away
      // floor test expects this flag to be cleared when the ground goes.
      o->AddComponent<Rigidbody>()->SetIsKinematic(true);
    }
    auto* a = o->AddComponent<NavMeshAgent>();
    a->speed = 4;
    a->stoppingDistance = 0.3f;
    return a;
  }
  // Strict comparisons leave a point exactly on a wall or on the roof outside. There is no lower
  // bound, so a point under the foot counts as inside.
  static bool Inside(Vec3 p, Vec3 foot, Vec3 size) {
    return std::fabs(p.x - foot.x) < size.x / 2 && std::fabs(p.z - foot.z) < size.z / 2 && p.y < foot.y + size.y;
  }

  std::unique_ptr<Harness> harness_;
};

TEST_F(Nav, AnAgentSentBehindABuildingWalksRoundItAndStopsThere) {
  const Vec3 foot(0, 0, 0), size(4, 6, 24);
  Building("Block", foot, size);
  NavMeshAgent* a = Walker("A", Vec3(-8, 0, 0));
  const Vec3 goal(8, 0, 0);
  ASSERT_TRUE(a->SetDestination(goal));
  bool entered = false;
  float widest = 0;
  // The condition doubles as a probe: each time it is asked it also records the position, so a
  // short cut through the block on the way is caught, not just a wrong end point. The limit is
  // 1800 frames.
  const bool arrived = harness_->RunUntil(
      [&] {
        const Vec3 p = a->Owner().Position();
        entered = entered || Inside(p, foot, size);
        widest = std::max(widest, std::fabs(p.z));
        return a->Arrived();
      },
      60 * 30);
  ASSERT_TRUE(arrived);
  EXPECT_FALSE(entered);
  // Round the end of the block, not through it: the block reaches 12 either side.
  EXPECT_GT(widest, 12.0f);
  const Vec3 end = a->Owner().Position();
  // Measured in plan only, as height has its own check below. With a stopping distance of 0.3 the
  // agent may end up to 0.35 from the goal.
  EXPECT_LE(glm::distance(Vec2(end.x, end.z), Vec2(goal.x, goal.z)), a->stoppingDistance + 0.05f);
  EXPECT_NEAR(end.y, 0, 0.2f);
  // Standing still once there.
  harness_->Frames(30);
  EXPECT_LT(glm::distance(a->Owner().Position(), end), 0.05f);
  EXPECT_LT(glm::length(a->Velocity()), 0.05f);
}

TEST_F(Nav, AgentsCrossingKeepOutOfEachOthersWay) {
  std::vector<NavMeshAgent*> walkers;
  for (int i = 0; i < 6; ++i) {
    const float side = i % 2 ? 1.0f : -1.0f;
    // Integer division puts two walkers in each row: 0 and 1 at z -1.2, 2 and 3 at z 0, 4 and 5 at
    // z 1.2. Even ones start at x -8 and odd ones at x 8, so each pair meets head on.
    NavMeshAgent* a = Walker("W" + std::to_string(i), Vec3(side * 8, 0, (i / 2 - 1) * 1.2f));
    a->SetDestination(Vec3(-side * 8, 0, (i / 2 - 1) * 1.2f));
    walkers.push_back(a);
  }
  float closest = 1e9f;
  for (int f = 0; f < 60 * 12; ++f) {
    harness_->Frame();
    // Every pair is measured after every frame, because a pass through one another lasts only
    // moments and would not show at the end.
    for (size_t i = 0; i < walkers.size(); ++i)
      for (size_t j = i + 1; j < walkers.size(); ++j)
        closest = std::min(closest, glm::distance(walkers[i]->Owner().Position(), walkers[j]->Owner().Position()));
  }
  // Two radii of 0.4 apart at the centres means touching; a little squeeze is allowed.
  EXPECT_GT(closest, 0.6f);
  int arrived = 0;
  for (NavMeshAgent* a : walkers) arrived += a->Arrived() ? 1 : 0;
  EXPECT_EQ(arrived, 6);
}

TEST_F(Nav, AFallenBuildingOpensTheWayAndAStandingOneBlocksIt) {
  // A wall of two obstacle sections closes the ground from edge to edge.
  GameObject* south = Building("South", Vec3(0, 0, -10), Vec3(2, 3, 20.5f), true);
  // The sections span z -20.25 to 0.25 and -0.25 to 20.25. They overlap in the middle and stick
  // out past the ground's edges at 20, so no gap is left.
  Building("North", Vec3(0, 0, 10), Vec3(2, 3, 20.5f), true);
  harness_->Frame();
  // The surface is rebuilt at once so that the next query sees the wall. The name needs its rc::
  // here, since plain Nav means the fixture.
  ASSERT_TRUE(rc::Nav::Rebuild());
  EXPECT_LT(rc::Nav::PathLength(Vec3(-6, 0, -5), Vec3(6, 0, -5)), 0) << "the wall is closed";

  NavMeshAgent* a = Walker("A", Vec3(-6, 0, -5));
  a->SetDestination(Vec3(6, 0, -5));
  harness_->Seconds(1);
  EXPECT_LT(a->Owner().Position().x, -0.9f) << "held back by the standing wall";

  south->SetActive(false);  // blown up
  // The destination is not set again and Rebuild is not called: the order given before the
  // collapse has to carry the agent through the opening.
  ASSERT_TRUE(harness_->RunUntil([&] { return a->Arrived(); }, 60 * 10));
  EXPECT_GT(rc::Nav::PathLength(Vec3(-6, 0, -5), Vec3(6, 0, -5)), 11.9f);
}

TEST_F(Nav, AFallenSectionRebuildsTheTilesRoundItAlone) {
  GameObject* post = Building("Post", Vec3(-15, 0, -15), Vec3(1, 3, 1), true);
  Walker("A", Vec3(10, 0, 10));
  harness_->Seconds(0.5f);
  auto* nav = engine().Module<NavModule>();
  ASSERT_TRUE(nav->HasMesh());
  const Vec3 spot(-15, 0, -15);
  // The point starts very far off, so if a failed sample leaves it alone the distance comes out
  // huge and cannot pass for walkable ground.
  auto nearestWalk = [&] {
    Vec3 at(1e9f);
    rc::Nav::SamplePosition(spot, 2, &at);
    return glm::distance(Vec2(at.x, at.z), Vec2(spot.x, spot.z));
  };
  EXPECT_GT(nearestWalk(), 0.5f) << "the post stands there";
  // TilesBuilt is a running total, so the count before the collapse is subtracted later to get the
  // tiles this change alone cost.
  const int whole = nav->TileCount(), before = nav->TilesBuilt();
  ASSERT_GT(whole, 4);

  post->SetActive(false);
  harness_->Seconds(0.5f);
  const int rebuilt = nav->TilesBuilt() - before;
  EXPECT_GE(rebuilt, 1);
  EXPECT_LT(rebuilt, whole) << "a corner post is not the whole ground";
  EXPECT_LT(nearestWalk(), 0.1f) << "where it stood is walkable";
}

TEST_F(Nav, AnAgentWhoseFloorIsBlownAwayFallsInsteadOfFloating) {
  GameObject* roof = Building("Roof", Vec3(0, 0, 0), Vec3(6, 3, 6), true);
  harness_->Frame();
  NavMeshAgent* a = Walker("A", Vec3(0, 3, 0), true);
  a->SetDestination(Vec3(1, 3, 1));
  harness_->Frames(5);
  ASSERT_TRUE(a->IsOnNavMesh());
  EXPECT_NEAR(a->Owner().Position().y, 3, 0.2f);

  roof->SetActive(false);
  // A free fall of 3 m takes about 0.8 s, so 1.5 s leaves time for the loss of the floor to be
  // noticed first.
  harness_->Seconds(1.5f);
  EXPECT_FALSE(a->IsOnNavMesh());
  EXPECT_FALSE(a->GetComponent<Rigidbody>()->IsKinematic());
  EXPECT_LT(a->Owner().Position().y, 1.0f);
}

TEST_F(Nav, ASwitchedOffAgentTakesNoDestinationAndAFrozenClockHoldsEveryone) {
  NavMeshAgent* a = Walker("A", Vec3(-5, 0, 0));
  a->SetEnabled(false);
  EXPECT_FALSE(a->SetDestination(Vec3(5, 0, 0)));
  a->SetEnabled(true);
  ASSERT_TRUE(a->SetDestination(Vec3(5, 0, 0)));
  harness_->Frames(10);
  const Vec3 before = a->Owner().Position();
  // Shows that the agent was really walking; without this the frozen clock check below would also
  // pass for one that never set off.
  EXPECT_GT(before.x, -5 + 0.05f);
  engine().SetTimeScale(0);
  harness_->Frames(30);
  EXPECT_EQ(a->Owner().Position(), before);
}

}  // namespace
}  // namespace rc::test
