// Rocket flight with the game's own rocket template: speed, the straight leg to the target and
// the leg along the rocket's axis, what it bursts on and what a burst does, skins, the cluster
// release, haptics and the rocket camera's colour.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "aim/ShootController.h"
#include "level/ProgressionManager.h"
#include "level/SavedProgress.h"
#include "platform/content.h"
#include "platform/haptics.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "rockets/ExplosionZone.h"
#include "rockets/IsEiffelTower.h"
#include "rockets/PassBitBlockColor.h"
#include "rockets/RocketController.h"
#include "scenery/CamShake.h"
#include "settings/ColorManager.h"
#include "shop/UpGradeManager.h"
#include "support/content_fixture.h"

namespace rc::test {
namespace {

class RocketFlight : public ContentFixture {
 protected:
  static constexpr float kFrame = Harness::kFrameSeconds;

  void SetUp() override {
    ContentFixture::SetUp();
    CopyGameContent();
    // A bare cluster with a known yaw of 90 degrees, written after the game's content so that the
    // release test can find it by name and check its rotation.
    Write("templates/TestCluster.json", R"({"name": "TestCluster", "rotation": [0, 90, 0]})");
  }

  /// A scene of `objects` (comma-separated JSON; none: empty sky) with the shop's start values.
  Harness& Sky(const std::string& objects = "", Harness::Options o = {}) {
    // The scene file has to be written before Start loads it. The upgrades are set after Start, so
    // a test that wants another speed overrides it after calling this.
    Write("scenes/First.json", "{\"objects\": [" + objects + "]}");
    Harness& h = Start("First", o);
    UpGradeManager::RocketSpeed = 70;
    UpGradeManager::BlastRadius = 12;
    UpGradeManager::BlastPower = 1100;
    return h;
  }
  // The slab is one unit thick and centred at -0.5, which puts its top at y = 0.
  static std::string Ground() {
    return R"({"name": "Ground", "position": [0, -0.5, 0], "scale": [300, 1, 300],
               "components": [{"type": "BoxCollider"}]})";
  }

  /// A rocket at `at`, turned by `euler` degrees, flying to `target`.
  static RocketController* Launch(Vec3 at, Vec3 target, Vec3 euler = Vec3(0)) {
    // The target is set straight after the copy is made, before the next frame moves the rocket. A
    // game must already be running, so Sky comes first.
    GameObject* r = Instantiate(LoadTemplate("Rocket"), at, FromEuler(euler));
    auto* rc = r->GetComponent<RocketController>();
    rc->targetPosition = target;
    return rc;
  }

  // Counts objects, not components: an object holding two of T still counts once.
  template <class T>
  int CountWith() {
    int n = 0;
    harness_->engine().VisitObjects([&](GameObject& o) {
      if (o.GetComponent<T>()) ++n;
      return true;
    });
    return n;
  }
  // Only root objects are looked at, and those waiting to be removed are left out.
  int CountNamed(const std::string& name) {
    int n = 0;
    for (auto& r : harness_->engine().Roots())
      if (r->IsLive() && !r->IsRemovalPending() && r->Name() == name) ++n;
    return n;
  }
  // Gives the indexes of the models that are switched on, so {2} means the third model and no
  // other.
  static std::vector<int> ShownSkins(RocketController& rc) {
    std::vector<int> out;
    for (size_t i = 0; i < rc.RocketModels.size(); ++i)
      if (rc.RocketModels[i]->ActiveSelf()) out.push_back(static_cast<int>(i));
    return out;
  }
};

TEST_F(RocketFlight, FliesStraightAtTheTargetAtTheUpgradedSpeed) {
  struct Case {
    float upgraded;
    float expected;
  };
  // Before any shop has published a speed the rocket keeps its own 70 rather than standing still.
  const Case cases[] = {{40, 40}, {100, 100}, {0, 70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upgraded);
    Harness& h = Sky();
    UpGradeManager::RocketSpeed = c.upgraded;
    // The target is about 58 units away and the fastest case covers under 17 in ten frames, so no
    // case arrives before it is measured.
    const Vec3 from(0, 30, 0), target(30, 0, 40);
    RocketController* rc = Launch(from, target);
    h.Frames(10);
    EXPECT_FLOAT_EQ(rc->speed, c.expected);
    const Vec3 p = rc->Owner().Position();
    EXPECT_NEAR(Distance(p, from), c.expected * 10 * kFrame, 1e-3f);
    // The cross product of two unit vectors has the sine of the angle between them as its length,
    // so it is 0 on the line.
    EXPECT_NEAR(glm::length(glm::cross(glm::normalize(p - from), glm::normalize(target - from))), 0, 1e-4f)
        << "on the straight line to the target";
  }
}

TEST_F(RocketFlight, ReachesTheTargetWithoutOvershootThenFliesOnAlongItsUpAxis) {
  struct Case {
    const char* what;
    Vec3 from;
    bool alongAxisAtOnce;
  };
  // Turned 90 degrees about X, the rocket's up axis is the world's forward.
  const Case cases[] = {
      {"from above the target", {0, 14, 0}, false},
      {"launched below the target's height", {0, 5, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness& h = Sky();
    const Vec3 target(0, 10, 1);
    RocketController* rc = Launch(c.from, target, Vec3(90, 0, 0));
    GameObject& rocket = rc->Owner();
    ASSERT_NEAR(glm::dot(rocket.Up(), Dir::forward), 1, 1e-4f);
    if (!c.alongAxisAtOnce) {
      // The point is about 4.12 units away and a frame's step is 70 / 60 = 1.17, so a fourth full
      // step would end at 4.67. The last step has to be cut short to land on the point.
      ASSERT_TRUE(h.RunUntil([&] { return Distance(rocket.Position(), target) < 1e-4f; }, 60))
          << "arrives exactly on the point";
      // On the arriving frame the test still saw the rocket above the target. The flag therefore
      // turns true on the next frame, which is the one run below.
      EXPECT_FALSE(rc->reachedTarget) << "the height test comes before the move";
    }
    const Vec3 before = rocket.Position();
    h.Frame();
    EXPECT_TRUE(rc->reachedTarget);
    // The frame that sets the flag already moves a full step along the axis; no frame is lost
    // between the two legs.
    EXPECT_NEAR(Distance(rocket.Position(), before + Dir::forward * (70 * kFrame)), 0, 1e-3f);
    h.Frames(5);
    EXPECT_NEAR(rocket.Position().y, before.y, 1e-4f) << "level flight along the axis";
    EXPECT_TRUE(rocket.ActiveSelf()) << "nothing to hit up here";
  }
}

TEST_F(RocketFlight, BurstsOnTheFirstSolidColliderAndFreesTheLauncher) {
  // The rocket flies through a volume (as it would through the aim probe) before the wall; the
  // wall is two blocks, so the rocket touches two colliders in the same step.
  Harness& h = Sky(Ground() + R"(,
      {"name": "Volume", "position": [0, 10, 8], "components": [
        {"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "isTrigger": true, "radius": 2}]},
      {"name": "WallLeft", "position": [-0.5, 10, 20], "components": [{"type": "BoxCollider", "size": [1, 4, 1]}]},
      {"name": "WallRight", "position": [0.5, 10, 20], "components": [{"type": "BoxCollider", "size": [1, 4, 1]}]})");
  // Both flags start opposite to what the burst should leave, so the checks below show that the
  // burst changed them.
  ShootController::RocketInPlay = true;
  CamShake::Shake = false;
  RocketController* rc = Launch(Vec3(0, 10, 0), Vec3(0, 10, 40), Vec3(90, 0, 0));
  GameObject& rocket = rc->Owner();
  ASSERT_TRUE(h.RunUntil([&] { return !rocket.ActiveSelf(); }, 120));
  // The volume spans z 6 to 10 and the wall's face is at 19.5. Stopping between 16 and 20 means
  // the rocket passed the first and met the second.
  EXPECT_GT(rocket.Position().z, 16) << "not at the volume";
  EXPECT_LT(rocket.Position().z, 20);
  EXPECT_FALSE(ShootController::RocketInPlay);
  EXPECT_TRUE(CamShake::Shake);
  EXPECT_TRUE(rocket.IsLive()) << "left in the scene, switched off";
  // This is counted on the very frame the rocket went off, because a blast removes itself after
  // about 0.03 s. The two wall blocks meet at x = 0, right in the flight path.
  EXPECT_EQ(CountWith<ExplosionZone>(), 1) << "one blast for one rocket";
  EXPECT_EQ(CountNamed("RocketBurst"), 1);
  h.Frames(30);
  EXPECT_TRUE(rocket.IsLive());
  EXPECT_FALSE(rocket.ActiveSelf());
}

TEST_F(RocketFlight, BreaksTheBuildingSectionItTouches) {
  struct Case {
    const char* section;
    bool landmark;
  };
  const Case cases[] = {{"SectionFloorCoral", false}, {"SectionLandmark", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    Harness& h = Sky(Ground());
    GameObject* section = Instantiate(LoadTemplate(c.section), Vec3(0, 0, 12), Identity());
    h.Frame();
    // The start and the target are both at height 1.5, so the straight leg and the axis leg point
    // the same way, through the section at z = 12 and on past it.
    RocketController* rc = Launch(Vec3(0, 1.5f, 0), Vec3(0, 1.5f, 30), Vec3(90, 0, 0));
    rc->ExplosionDrop = TemplateRef{};  // no blast: only the touch can break it
    ASSERT_TRUE(h.RunUntil([&] { return !rc->Owner().ActiveSelf(); }, 120));
    h.Frame();
    if (c.landmark) {
      // The broken section is switched off by now, so the search has to include inactive objects.
      EXPECT_EQ(section->GetComponentInChildren<IsEiffelTower>(true)->DoThisOnce, 1);
    } else {
      EXPECT_EQ(section->GetComponentInChildren<PassBitBlockColor>(true)->DoThisOnce, 1);
    }
  }
}

TEST_F(RocketFlight, ShowsTheChosenSkinOnly) {
  struct Case {
    int selected;
    std::vector<int> shown;
  };
  // There are ten models, 0 to 9. A choice on either side of that range shows none rather than
  // falling back to the first.
  const Case cases[] = {{0, {0}}, {1, {1}}, {9, {9}}, {-1, {}}, {10, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    Harness& h = Sky();
    // The choice has to be stored before the launch, since a rocket takes its skin when it starts
    // and keeps it.
    Prefs::SetInt(Keys::SelectedRocket, c.selected);
    RocketController* rc = Launch(Vec3(0, 10, 0), Vec3(0, 0, 0));
    ASSERT_EQ(rc->RocketModels.size(), 10u);
    h.Frame();
    EXPECT_EQ(ShownSkins(*rc), c.shown);
  }
  // A new choice reaches only the rockets fired after it.
  Harness& h = Sky();
  Prefs::SetInt(Keys::SelectedRocket, 2);
  RocketController* first = Launch(Vec3(0, 10, 0), Vec3(0, 0, 0));
  h.Frame();
  Prefs::SetInt(Keys::SelectedRocket, 5);
  // The first rocket has already had a frame with skin 2, so the new choice must leave it alone
  // and show only on this one.
  RocketController* second = Launch(Vec3(5, 10, 0), Vec3(5, 0, 0));
  h.Frame();
  EXPECT_EQ(ShownSkins(*first), std::vector<int>{2});
  EXPECT_EQ(ShownSkins(*second), std::vector<int>{5});
}

TEST_F(RocketFlight, ClusterIsReleasedOnlyByARocketStillFlyingAfterItsDelay) {
  struct Case {
    const char* what;
    float wallAt;  // z of a wall in the flight path; 0 for none
    bool released;
  };
  // At 70 units per second the rocket passes z = 30 after about 0.4 s and z = 126 at 1.8 s.
  const Case cases[] = {{"bursts early", 30, false}, {"still flying", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string wall;
    if (c.wallAt > 0)
      wall = R"({"name": "Wall", "position": [0, 10, )" + std::to_string(c.wallAt) +
             R"(], "components": [{"type": "BoxCollider", "size": [10, 10, 1]}]})";
    Harness& h = Sky(wall);
    ProgressionManager::ScatterActive = true;
    RocketController* rc = Launch(Vec3(0, 10, 0), Vec3(0, 10, 1), Vec3(90, 0, 0));
    rc->ScatterPop = TemplateRef{LoadTemplate("TestCluster")};
    // The count is taken 0.1 s before the delay ends and again 0.1 s after it, so a release at the
    // wrong time fails on one side or the other.
    h.Seconds(RocketController::kScatterDelaySeconds - 0.1f);
    EXPECT_EQ(CountNamed("TestCluster"), 0) << "not before the delay";
    h.Seconds(0.2f);
    ASSERT_EQ(CountNamed("TestCluster"), c.released ? 1 : 0);
    if (!c.released) continue;
    GameObject* cluster = FindIncludingInactive("TestCluster");
    // The cluster should appear at the rocket's height. The allowance of 2.5 along z is about two
    // frames of flight at 1.17 units each.
    EXPECT_NEAR(cluster->Position().y, 10, 1e-3f);
    EXPECT_NEAR(cluster->Position().z, 1 + 70 * RocketController::kScatterDelaySeconds, 2.5f)
        << "where the rocket was at the time";
    // The rocket is turned 90 degrees about X and the template 90 about Y, so this tells whose
    // rotation the cluster took.
    EXPECT_NEAR(cluster->EulerAngles().y, 90, 1e-2f) << "turned as the template is";
    EXPECT_TRUE(rc->Owner().ActiveSelf()) << "the rocket flies on";
  }
}

TEST_F(RocketFlight, BuzzesEveryFrameOfFlightOnlyAtFullSpeedWithHapticsOn) {
  struct Case {
    const char* what;
    float timeScale;
    int haptic;
    int perFrame;
  };
  // The stored value 0 means haptics on and 1 means off.
  const Case cases[] = {{"normal play", 1, 0, 1}, {"slowed down", 0.5f, 0, 0}, {"haptics off", 1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness& h = Sky();
    Prefs::SetInt(Keys::Haptic, c.haptic);
    Launch(Vec3(0, 10, 0), Vec3(0, 10, 1), Vec3(90, 0, 0));
    Time::SetTimeScale(c.timeScale);
    // The launch frame is kept out of the count. PulseCount is a running total, so only its growth
    // over the next ten frames is compared.
    h.Frame();
    const int before = Haptics::PulseCount();
    h.Frames(10);
    EXPECT_EQ(Haptics::PulseCount() - before, 10 * c.perFrame);
  }
}

TEST_F(RocketFlight, RocketCameraTakesTheSkyColour) {
  const Color sky{0.2f, 0.4f, 0.6f, 1};
  struct Case {
    const char* what;
    std::string objects;
    bool coloured;
  };
  const Case cases[] = {
      {"with the sky component", R"({"name": "ColorManager", "components": [{"type": "ColorManager"}]})", true},
      {"a plain object of that name", R"({"name": "ColorManager"})", false},
      {"no such object", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness& h = Sky(c.objects);
    h.Frame();
    // Only the first row has the component. In the other two the lookup gives null and no colour
    // is set.
    if (auto* cm = h.Get<ColorManager>("ColorManager")) cm->RocketCamCol = sky;
    RocketController* rc = Launch(Vec3(0, 10, 0), Vec3(0, 0, 0));
    // The camera is read between the launch and the rocket's first frame, so this is the colour it
    // has before the rocket looks for the sky.
    const Color before = rc->MyCam->GetComponent<Camera>()->backgroundColor;
    h.Frame();
    const Color after = rc->MyCam->GetComponent<Camera>()->backgroundColor;
    EXPECT_EQ(after == sky, c.coloured);
    if (!c.coloured) {
      EXPECT_EQ(after, before);
    }
    // Failing to find a sky colour must not cut the rocket's start short before it shows its
    // model.
    EXPECT_EQ(ShownSkins(*rc).size(), 1u) << "the model is shown either way";
  }
}

}  // namespace
}  // namespace rc::test
