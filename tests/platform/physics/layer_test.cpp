// The layer matrix: released fences, ignored pairs and layer changes at run time.
#include "physics_fixture.h"

namespace rc::test {
namespace {

class LayerMatrix : public PhysicsTest {};

TEST_F(LayerMatrix, IgnoredPairsAreSymmetricAndReleasedFencesPassCharacters) {
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layers::ReleasedFence, Layers::Characters));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layers::Characters, Layers::ReleasedFence));
  // Only the pair with characters is ignored: released fences still meet the default layer and one
  // another.
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Layers::ReleasedFence, Layers::Default));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Layers::ReleasedFence, Layers::ReleasedFence));
  // Set as (4, 7), read as (7, 4), then cleared the other way round, so a matrix that kept one
  // half of a pair would fail a read.
  Physics::IgnoreLayerCollision(4, 7);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(7, 4));
  Physics::IgnoreLayerCollision(7, 4, false);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(4, 7));
}

TEST_F(LayerMatrix, ReleasedFenceLandsOnGroundAndBlocksButFallsThroughCharacters) {
  struct Case {
    const char* name;
    int obstacleLayer;
    float restY;  // fence centre at rest
  } cases[] = {
      {"no obstacle", -1, 0.5f},
      {"block below", Layers::Default, 2.5f},
      {"character below", Layers::Characters, 0.5f},
  };
  for (const Case& c : cases) {
    Restart();
    Ground();
    // A layer of -1 stands for a case without an obstacle.
    if (c.obstacleLayer >= 0) {
      Rigidbody* below = Block("Below", Vec3(0, 1, 0));
      // Two units high around y = 1, the obstacle has its top at 2, so a unit fence resting on it
      // has its centre at 2.5. On the ground, whose top is 0, the centre rests at 0.5.
      below->Owner().GetComponent<BoxCollider>()->SetSize(Vec3(1, 2, 1));
      below->SetIsKinematic(true);
      below->Owner().SetLayer(c.obstacleLayer);
    }
    Rigidbody* fence = Block("Fence", Vec3(0, 4, 0));
    fence->SetIsKinematic(true);
    Step(5);
    // What a blast does to a fence.
    fence->SetIsKinematic(false);
    fence->Owner().SetLayer(Layers::ReleasedFence);
    Step(150);
    EXPECT_NEAR(fence->Owner().Position().y, c.restY, 0.06f) << c.name;
  }
}

TEST_F(LayerMatrix, LayerChangeAtRunTimeTakesEffect) {
  GameObject* ground = Ground();
  Rigidbody* block = Block("Block", Vec3(0, 0.5f, 0));
  Step(30);
  EXPECT_NEAR(block->Owner().Position().y, 0.5f, 0.02f);
  // The block already rests on the ground, so an existing contact has to be dropped, not just a
  // new one avoided.
  Physics::IgnoreLayerCollision(3, Layers::Default);
  block->Owner().SetLayer(3);
  Step(30);
  EXPECT_LT(block->Owner().Position().y, -0.5f);

  // The ground moving onto the ignored layer works the same way from the static side.
  Rigidbody* second = Block("Second", Vec3(10, 0.5f, 0));
  Step(30);
  EXPECT_NEAR(second->Owner().Position().y, 0.5f, 0.02f);
  ground->SetLayer(3);
  // Layer 3 collides with Default again and ignores only itself, so the block falls only if both
  // layer changes took hold. A ground still treated as Default would hold it up.
  Physics::IgnoreLayerCollision(3, Layers::Default, false);
  Physics::IgnoreLayerCollision(3, 3);
  second->Owner().SetLayer(3);
  Step(30);
  EXPECT_LT(second->Owner().Position().y, -0.5f);
}

TEST_F(LayerMatrix, IgnoredLayersRaiseNoTriggerEvents) {
  GameObject* zone = Box("Zone", Vec3(0), Vec3(4));
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  zone->SetLayer(6);
  auto* log = zone->AddComponent<TriggerLog>();
  Rigidbody* block = Block("Block", Vec3(0));
  block->SetUseGravity(false);
  block->Owner().SetLayer(8);
  Physics::IgnoreLayerCollision(6, 8);
  Step(2);
  EXPECT_EQ(log->Count(true), 0);
  // The block has overlapped the zone from the start and does not move, so the one entry comes
  // from allowing the pair again.
  Physics::IgnoreLayerCollision(6, 8, false);
  Step();
  EXPECT_EQ(log->Count(true), 1);
}

}  // namespace
}  // namespace rc::test
