// The main scene's camera rig: after the opening, shots fired into each corner of the aim area
// meet a collider, so no rocket is left flying with the launcher blocked.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "aim/AimMarker.h"
#include "aim/MoveCam.h"
#include "aim/ShootController.h"
#include "level/GameManager.h"
#include "platform/harness.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "rockets/RocketController.h"
#include "shop/UpGradeManager.h"
#include "targets/TargetMark.h"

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

TEST_F(MainSceneAim, OneDragAcrossThePhoneReachesFromEdgeToEdge) {
  // A phone is 540 pixels wide: a drag that starts on one side of it must carry the marker from
  // the near left corner, where the first press puts it, to the far right one.
  h_->Press({20, 200});
  h_->Frame();
  h_->Move({520, 700});
  h_->Frames(2);
  const MoveCam& aim = *Aim();
  EXPECT_EQ(aim.NewX, aim.MaxHieghtX) << "the right edge";
  EXPECT_EQ(aim.NewY, aim.MaxHieght) << "the far edge";
  h_->Move({20, 200});
  h_->Frames(2);
  EXPECT_EQ(aim.NewX, aim.MaxBottomX) << "and back to the left edge";
  EXPECT_EQ(aim.NewY, aim.MaxBottom) << "and the near edge";
}

TEST_F(MainSceneAim, TheMarkerShowsAtRestAndThePanelMakesWayForIt) {
  GameObject* look = h_->Find("AimMarker/Look");
  auto* marker = h_->Get<AimMarker>("AimMarker");
  ASSERT_TRUE(look && marker);
  EXPECT_TRUE(look->ActiveInHierarchy()) << "the aim is on screen before the finger is down";
  auto* panel = h_->Get<CanvasGroup>("Canvas/TopPanel");
  ASSERT_NE(panel, nullptr);

  // To the far edge and over the roofs there: the spot lies under the top panel while zoomed in.
  h_->Press({200, 150});
  h_->Frame();
  h_->Move({300, 800});
  h_->Seconds(0.5f);
  EXPECT_FALSE(look->ActiveInHierarchy()) << "the cross-hair takes over while aiming";
  ASSERT_TRUE(marker->UnderPanel());
  EXPECT_LT(panel->Alpha(), 0.3f) << "the panel fades out of the way";

  // Back down into the street: the panel comes back.
  h_->Move({300, 300});
  h_->Seconds(0.5f);
  EXPECT_FALSE(marker->UnderPanel());
  EXPECT_EQ(panel->Alpha(), 1.0f);

  // Up there again and let go: the shot flies and the counters come back for it to count.
  h_->Move({300, 800});
  h_->Seconds(0.5f);
  ASSERT_LT(panel->Alpha(), 0.3f);
  h_->Release();
  h_->Seconds(0.5f);
  EXPECT_EQ(panel->Alpha(), 1.0f);
}

TEST(MainSceneTargets, TheCriminalsTheBlastWouldReachLightUpWhileAiming) {
  // World 1, stage 1: criminals at (-8, -4) and (8, -4) and one on the roof at (5, 18). A shot
  // at the first takes it alone: the other two are 16 and more units away, past the blast.
  Harness::Options o;
  o.scene = "MainMode";
  Harness h(o);
  h.Frames(5);
  h.Tap({270, 480});
  ASSERT_TRUE(h.RunUntil([&] { return h.Get<MoveCam>("Main Camera")->IsActiveAndEnabled(); }, 600));
  std::vector<TargetMark*> marks;
  h.engine().VisitObjects([&](GameObject& g) {
    if (auto* m = g.GetComponent<TargetMark>(); m && g.CompareTag("Criminal")) marks.push_back(m);
    return true;
  });
  ASSERT_EQ(marks.size(), 3u);
  auto litAt = [&] {
    std::vector<Vec3> out;
    for (TargetMark* m : marks)
      if (m->IsLit()) out.push_back(m->Owner().Position());
    return out;
  };
  EXPECT_TRUE(litAt().empty()) << "nothing is lit before aiming";

  const MoveCam& aim = *h.Get<MoveCam>("Main Camera");
  const GameObject* area = h.Find("AimArea");
  // From the near left corner to (-8, -4): the marker's units are AimArea's scale in the world.
  const Vec3 s = area->LossyScale();
  const Vec2 travel((-8 - area->Position().x) / s.x * aim.SensitivityAdjust,
                    (-4 - area->Position().z) / s.z * aim.SensitivityAdjust);
  h.Press({150, 300});
  h.Frame();
  h.Move(Vec2(150, 300) + travel);
  h.Frames(3);
  std::vector<Vec3> lit = litAt();
  ASSERT_EQ(lit.size(), 1u);
  EXPECT_NEAR(lit[0].x, -8, 0.5f);
  EXPECT_NEAR(lit[0].z, -4, 0.5f);
  // The disc shows the blast's own reach.
  EXPECT_FLOAT_EQ(h.Find("ProbeBall/BlastDisc")->LocalScale().x, UpGradeManager::BlastRadius);

  h.Release();
  h.Frames(3);
  EXPECT_TRUE(litAt().empty()) << "the light goes with the finger";
}

TEST(MainSceneTargets, APressHeldThroughTheOpeningFlightAimsFromWhereTheFingerIs) {
  // The finger comes down while the camera is still flying in and stays down as the controls
  // come on: the marker must move with it from the start of the aim, not jump to the far edge.
  Harness::Options o;
  o.scene = "MainMode";
  Harness h(o);
  h.Frames(5);
  h.Tap({270, 480});
  h.Seconds(0.5f);
  auto* aim = h.Get<MoveCam>("Main Camera");
  ASSERT_FALSE(aim->IsActiveAndEnabled()) << "still flying";
  h.Press({270, 400});
  ASSERT_TRUE(h.RunUntil([&] { return aim->IsActiveAndEnabled(); }, 600));
  h.Frames(2);
  EXPECT_EQ(aim->NewY, aim->MaxBottom) << "the held finger has not moved: the marker stays near";
  h.Move({370, 500});
  h.Frames(2);
  EXPECT_NEAR(aim->NewX, -100, 1.5f);
  EXPECT_NEAR(aim->NewY, -100, 1.5f);
  h.Release();
  h.Frame();
  EXPECT_EQ(GameManager::RocketsLeft, 5) << "the held press ends in a shot, as any other";
}

}  // namespace
}  // namespace rc::test
