// The main scene's camera rig: after the opening, shots fired into each corner of the aim area
// meet a collider, so no rocket is left flying with the launcher blocked.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "aim/MoveCam.h"
#include "aim/ShootController.h"
#include "level/GameManager.h"
#include "platform/harness.h"
#include "platform/scene.h"
#include "rockets/RocketController.h"

namespace rc::test {
namespace {

class MainSceneAim : public ::testing::Test {
 protected:
  void SetUp() override {
    Harness::Options o;
    o.scene = "MainMode";
    // The bonus stage: nothing within reach that a shot could clear, so every shot of the test
    // is fired with the level still running.
    o.setInts = {{"SubProgress", 4}, {"Progress", 4}, {"WorldNumber", 1}};
    h_ = std::make_unique<Harness>(o);
    h_->Frames(5);
    h_->Tap({270, 480});
    ASSERT_TRUE(
        h_->RunUntil([&] { return Aim() && Aim()->IsActiveAndEnabled() && Shooter()->IsActiveAndEnabled(); }, 600))
        << "the opening never handed the controls over";
    ASSERT_TRUE(RunUntilNoRocket());
  }

  MoveCam* Aim() { return h_->Get<MoveCam>("Main Camera"); }
  ShootController* Shooter() { return h_->Get<ShootController>("Main Camera"); }
  bool RunUntilNoRocket() {
    return h_->RunUntil([] { return CountActiveWithTag("Rocket") == 0 && !ShootController::RocketInPlay; }, 600);
  }
  std::vector<GameObject*> AllRockets() {
    std::vector<GameObject*> out;
    h_->engine().VisitObjects([&](GameObject& o) {
      if (o.GetComponent<RocketController>()) out.push_back(&o);
      return true;
    });
    return out;
  }

  std::unique_ptr<Harness> h_;
};

TEST_F(MainSceneAim, ShotsIntoEveryCornerOfTheAimAreaDetonate) {
  struct Case {
    const char* corner;
    Vec2 from, delta;
    int swipes;
  };
  // Finger paths stay on the 540 x 960 screen and clear of the panels; a corner that one swipe
  // cannot reach takes two, the first firing on the way.
  const Case cases[] = {
      {"near left", {400, 600}, {-300, -300}, 1},
      {"near right", {70, 600}, {400, -300}, 2},
      {"far left", {400, 200}, {-300, 400}, 2},
      {"far right", {70, 200}, {400, 400}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.corner);
    SetUp();
    if (HasFatalFailure()) return;
    const int rocketsBefore = GameManager::RocketsLeft;
    const size_t spawnedBefore = AllRockets().size();
    Vec3 target(0), launch(0);
    for (int i = 0; i < c.swipes; ++i) {
      h_->Press(c.from);
      h_->Frame();
      h_->Move(c.from + c.delta);
      h_->Frames(2);
      target = h_->Find("AimArea/Aimer/TargetCurrentPos")->Position();
      launch = h_->Find("CameraRig/Main Camera/ShootFrom")->Position();
      h_->Release();
      h_->Frame();
      ASSERT_TRUE(RunUntilNoRocket()) << "swipe " << i << ": the rocket is still flying";
    }
    EXPECT_EQ(GameManager::RocketsLeft, rocketsBefore - c.swipes);
    const std::vector<GameObject*> rockets = AllRockets();
    ASSERT_EQ(rockets.size(), spawnedBefore + c.swipes);
    GameObject* last = rockets.front();
    for (GameObject* r : rockets)
      if (r->Id() > last->Id()) last = r;
    EXPECT_FALSE(last->ActiveSelf());
    const MoveCam& aim = *Aim();
    EXPECT_TRUE(aim.NewX == aim.MaxHieghtX || aim.NewX == aim.MaxBottomX) << aim.NewX;
    EXPECT_TRUE(aim.NewY == aim.MaxHieght || aim.NewY == aim.MaxBottom) << aim.NewY;
    // It burst on its way to the corner (on whatever stood in the way) or on the ground there,
    // never somewhere off its path.
    const Vec3 p = last->Position();
    const Vec3 path = target - launch;
    const float along = glm::dot(p - launch, path) / glm::dot(path, path);
    const Vec3 nearest = launch + path * Clamp01(along);
    EXPECT_LT(Distance(p, nearest), 2.5f) << "burst at " << p.x << ", " << p.y << ", " << p.z;
    EXPECT_GT(p.y, -2.0f) << "met the ground, not only the catcher under it";
  }
}

}  // namespace
}  // namespace rc::test
