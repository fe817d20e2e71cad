// The look of a blast, with the game's own blast templates over a ground slab: its size follows
// the blast radius, and it leaves a scorch mark on fixed ground that outlasts the effect.
#include <gtest/gtest.h>

#include <memory>

#include "platform/content.h"
#include "platform/harness.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "rockets/BlastVisual.h"
#include "shop/UpGradeManager.h"

namespace rc::test {
namespace {

class BlastLook : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_ = std::make_unique<Harness>(Harness::Options{});
    GameObject* ground = CreateObject("Ground");
    ground->SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->SetSize(Vec3(200, 1, 200));
    UpGradeManager::BlastRadius = 12;
    UpGradeManager::BlastPower = 1250;
  }
  void TearDown() override { harness_.reset(); }

  /// Sets a blast off at `at` and runs its first frame; returns its effect.
  BlastVisual* Blast(const char* templ, Vec3 at) {
    const Template* t = LoadTemplate(templ);
    EXPECT_NE(t, nullptr) << templ;
    if (!t) return nullptr;
    GameObject* root = Instantiate(t, at, Quat(1, 0, 0, 0));
    BlastVisual* fx = root->GetComponentInChildren<BlastVisual>();
    harness_->Frame();
    return fx;
  }

  /// How far the shock ring has run out, in world units across, once it is fully grown.
  float RingReach(BlastVisual& fx) {
    GameObject* ring = fx.shockRing.Get();
    if (!ring) return 0;
    float widest = 0;
    for (int i = 0; i < 60 && ring->ActiveSelf(); ++i) {
      widest = std::max(widest, ring->LossyScale().x);
      harness_->Frame();
    }
    return widest;
  }

  std::unique_ptr<Harness> harness_;
};

TEST_F(BlastLook, RocketBlastGrowsWithTheUpgradedRadiusAndClusterBlastsDoNot) {
  struct Case {
    const char* templ;
    float radius;
  };
  auto reach = [&](Case c) {
    UpGradeManager::BlastRadius = c.radius;
    BlastVisual* fx = Blast(c.templ, Vec3(0, 1, 0));
    return fx ? RingReach(*fx) : 0.0f;
  };
  const float start = reach({"ExplosionBlast", 12});
  const float upgraded = reach({"ExplosionBlast", 20});
  ASSERT_GT(start, 1);
  EXPECT_NEAR(upgraded / start, 20.0f / 12.0f, 0.05f) << "a bigger blast radius should look bigger";
  // The ring shows how far the blast reaches.
  EXPECT_NEAR(start, 2 * 12.0f, 2.0f);

  const float clusterSmall = reach({"ExplosionBlastSmall", 12});
  const float clusterBig = reach({"ExplosionBlastSmall", 20});
  EXPECT_GT(clusterSmall, 0);
  EXPECT_FLOAT_EQ(clusterSmall, clusterBig) << "a cluster blast has a fixed size whatever the upgrades";
  EXPECT_LT(clusterSmall, start / 2);
}

TEST_F(BlastLook, ScorchLiesOnFixedGroundAndOutlastsTheEffect) {
  // A loose block right under the blast: a mark on it would ride away with it.
  GameObject* block = CreateObject("Block");
  block->SetPosition(Vec3(0, 0.5f, 0));
  block->AddComponent<BoxCollider>();
  block->AddComponent<Rigidbody>()->SetMass(3);
  harness_->Frame();

  BlastVisual* fx = Blast("ExplosionBlast", Vec3(0, 1.5f, 0));
  ASSERT_NE(fx, nullptr);
  GameObject* scorch = fx->scorch.Get();
  ASSERT_NE(scorch, nullptr);
  EXPECT_TRUE(scorch->ActiveSelf());
  EXPECT_NEAR(scorch->Position().y, 0, 0.1f) << "the mark should lie on the ground, under the block";
  EXPECT_EQ(scorch->Parent(), nullptr) << "the mark must not go when the effect does";

  // The effect is freed once it is done, so it is watched through a reference that notices.
  Ref<GameObject> effect = fx->Owner().SelfRef();
  Ref<GameObject> mark = scorch->SelfRef();
  harness_->Seconds(fx->lifeSeconds + 0.5f);
  EXPECT_TRUE(effect.Get() == nullptr || !effect->IsLive() || effect->IsRemovalPending())
      << "the effect should be gone";
  ASSERT_NE(mark.Get(), nullptr);
  ASSERT_TRUE(scorch->IsLive());
  EXPECT_TRUE(scorch->ActiveSelf());
}

TEST_F(BlastLook, BlastHighInTheAirLeavesNoScorch) {
  BlastVisual* fx = Blast("ExplosionBlast", Vec3(0, 12, 0));
  ASSERT_NE(fx, nullptr);
  ASSERT_NE(fx->scorch.Get(), nullptr);
  EXPECT_FALSE(fx->scorch.Get()->ActiveSelf());
}

}  // namespace
}  // namespace rc::test
