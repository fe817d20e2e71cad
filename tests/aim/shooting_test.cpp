// Shooting: aiming aids and zoom while the finger is held, rockets on release, and every reason
// a release does not fire.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "aim/aim_fixture.h"
#include "level/ProgressionManager.h"
#include "platform/haptics.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "settings/UAGlobals.h"

namespace rc::test {
namespace {

class Shooting : public AimFixture {
 protected:
  // A null object counts as inactive, so a true result also proves that the object was found,
  // while a false one does not. ActiveSelf is asked of the object itself.
  static bool Active(GameObject* o) { return o && o->ActiveSelf(); }
  RocketController* Controller(GameObject* rocket) { return rocket->GetComponent<RocketController>(); }
  static void ExpectAt(Vec3 got, Vec3 want, const char* what) { EXPECT_NEAR(Distance(got, want), 0.0f, 1e-3f) << what; }
};

constexpr Vec2 kFinger{270, 300};

TEST_F(Shooting, HoldAimsAndReleaseFiresOneRocketFromTheLaunchPointAtTheAimPoint) {
  Play();
  // With the bases at their starting values, this puts the marker at local x = 250 / 250 = 1 and z
  // = (125 - 1.3) / 250 = 0.495, or about 4 and 1.98 in the world after the area's scale of 4.
  Drag(kFinger, {250, 125});
  h().Frames(3);
  EXPECT_TRUE(Active(Probe()));
  EXPECT_TRUE(Active(h().Find("Probe/CrossHair")));
  EXPECT_FLOAT_EQ(FieldOfView(), ShootController::kAimFieldOfView);
  EXPECT_TRUE(Rockets().empty()) << "holding fires nothing";

  // Read while the finger is still down, since this is the point the shot must keep after later
  // drags move the marker.
  const Vec3 aim = h().Find("AimArea/Aimer/Target")->Position();
  GameObject* from = h().Find("Main Camera/ShootFrom");
  const int pulses = Haptics::PulseCount();
  h().Release();
  h().Frame();

  const std::vector<GameObject*> rockets = Rockets();
  ASSERT_EQ(rockets.size(), 1u);
  ExpectAt(rockets[0]->Position(), from->Position(), "spawned at the launch point");
  // The dot product of two unit quaternions is 1 when they are equal.
  EXPECT_NEAR(glm::dot(rockets[0]->Rotation(), from->Rotation()), 1.0f, 1e-4f) << "with its rotation";
  ExpectAt(Controller(rockets[0])->targetPosition, aim, "aimed at the marker");
  EXPECT_EQ(GameManager::RocketsLeft, 9);
  EXPECT_EQ(Haptics::PulseCount(), pulses + 1);
  EXPECT_TRUE(ShootController::RocketInPlay);
  EXPECT_FLOAT_EQ(FieldOfView(), ShootController::kShotFieldOfView);
  EXPECT_FALSE(Active(Probe()));
  EXPECT_FALSE(Active(h().Find("Probe/CrossHair")));

  // The target is a fixed point: aiming on during the flight does not steer the rocket.
  Drag(kFinger, {-250, 0});
  // The firing release committed x = 1, so dragging 250 pixels back takes the marker to the near
  // edge at 0.084. The rocket's target must still equal the point read before the release.
  ExpectAt(Controller(rockets[0])->targetPosition, aim, "the target stays");
  EXPECT_FALSE(Active(Probe())) << "no aiming aids while a rocket flies";
  h().Release();
  h().Frame();
  // AllRockets includes spent rockets, so a second shot would be counted even if it had already
  // burst.
  EXPECT_EQ(AllRockets().size(), 1u) << "no second rocket while the first flies";
  EXPECT_EQ(GameManager::RocketsLeft, 9);
}

TEST_F(Shooting, ThreeWayShotFiresThreeRocketsForOneAndTheFirstBurstFreesTheLauncher) {
  Play();
  ShootController::FrenxyMode = true;
  GameManager::MenLeftGlobal = 0;  // nobody left outside the probe: the finishing shot shows
  Drag(kFinger, {250, 250});
  struct Leg {
    const char* from;
    const char* to;
  };
  // The rows follow the order of firing. Rockets() returns creation order, so rockets[i] can be
  // checked against legs[i].
  const Leg legs[] = {{"Main Camera/ShootFromLeft", "AimArea/Aimer/Split1"},
                      {"Main Camera/ShootFrom", "AimArea/Aimer/Split2"},
                      {"Main Camera/ShootFromMiddle", "AimArea/Aimer/Target"}};
  // A wall half-way along the first rocket's path, so that one bursts well before the others.
  const Vec3 a = h().Find(legs[0].from)->Position(), b = h().Find(legs[0].to)->Position();
  // The midpoint depends on where the drag put Split1, so the wall can be placed only after the
  // drag, and it must stand before the release fires.
  GameObject* wall = CreateObject("Wall");
  wall->SetPosition((a + b) * 0.5f);
  wall->AddComponent<BoxCollider>()->SetSize(Vec3(1.5f, 1.5f, 1.5f));

  const int pulses = Haptics::PulseCount();
  h().Release();
  h().Frame();
  const std::vector<GameObject*> rockets = Rockets();
  ASSERT_EQ(rockets.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(legs[i].to);
    ExpectAt(rockets[i]->Position(), h().Find(legs[i].from)->Position(), "launch point");
    ExpectAt(Controller(rockets[i])->targetPosition, h().Find(legs[i].to)->Position(), "target");
    EXPECT_EQ(Active(rockets[i]->Child(1)), i == 2) << "only the last rocket carries the finishing shot";
  }
  // Each rocket gives its own pulse, but the whole salvo costs one from the stock: 10 becomes 9.
  EXPECT_EQ(Haptics::PulseCount(), pulses + 3);
  EXPECT_EQ(GameManager::RocketsLeft, 9);

  ASSERT_TRUE(h().RunUntil([] { return !ShootController::RocketInPlay; }, 300));
  EXPECT_FALSE(rockets[0]->ActiveSelf()) << "the first rocket hit the wall";
  EXPECT_EQ(Rockets().size(), 2u) << "the other two still fly";
  // A press and release without movement is enough to fire. Three more rockets join the first
  // three, spent one included, which makes six.
  Swipe(kFinger, {0, 0});
  EXPECT_EQ(AllRockets().size(), 6u) << "the launcher is free again";
  EXPECT_EQ(GameManager::RocketsLeft, 8);
}

TEST_F(Shooting, ReleaseDoesNothingWhenTheShotIsNotAllowed) {
  // Anchors from 0 to 1 with no extra size stretch the image over the whole canvas, so the finger
  // is over the interface wherever it lands.
  const std::string blocker = R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Blocker", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image"}]}]})";
  // The button is pinned to the top left corner. The press at {25, 935} lands 25 pixels in from
  // the left and from the top of a screen 960 pixels high.
  const std::string sideButton = R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Settings", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [100, 100]},
        {"type": "Image"}, {"type": "Button"}]}]})";
  struct Case {
    const char* why;
    std::string objects;
    std::function<void(Harness&)> arrange;
    Vec2 press = kFinger;
  };
  const Case cases[] = {
      {"no rockets left", "", [](Harness&) { GameManager::RocketsLeft = 0; }},
      {"level won", "", [](Harness&) { GameManager::LevelPassed = true; }},
      {"level lost", "", [](Harness&) { GameManager::LevelFailed = true; }},
      {"game forced over", "", [](Harness&) { GameManager::ForceGameOver = true; }},
      {"a rocket in flight", "", [](Harness&) { ShootController::RocketInPlay = true; }},
      {"finger on the interface", blocker, [](Harness&) {}},
      // Pressed on a button and dragged off it into the city: the button stays selected.
      {"a button selected", sideButton, [](Harness&) {}, {25, 935}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Range r;
    r.objects = c.objects;
    Play(r);
    // This has to follow Play, which sets RocketsLeft to 10 and would undo the first row's zero.
    c.arrange(h());
    const int rocketsLeft = GameManager::RocketsLeft;
    const int pulses = Haptics::PulseCount();
    // The delta is measured from the press, so the finger ends at {370, 400} in every row. From
    // {25, 935} that is a move of {345, -535}, well off the button.
    Drag(c.press, kFinger + Vec2(100, 100) - c.press);
    // Confirms that this row is blocked by the selection alone; with the pointer still over the
    // interface it would only repeat the row before it.
    if (c.objects == sideButton) {
      EXPECT_TRUE(UI::IsSelected() && !UI::IsPointerOverUI());
    }
    EXPECT_FALSE(Active(Probe()));
    EXPECT_FALSE(Active(h().Find("Probe/CrossHair")));
    h().Release();
    h().Frame();
    EXPECT_TRUE(AllRockets().empty());
    EXPECT_EQ(GameManager::RocketsLeft, rocketsLeft);
    EXPECT_EQ(Haptics::PulseCount(), pulses);
    EXPECT_FLOAT_EQ(FieldOfView(), 60) << "no zoom either way";
  }
}

TEST_F(Shooting, RapidFireShootsOncePerReleaseUntilCancelled) {
  struct Case {
    const char* grant;
    std::function<void()> before;  // ahead of the components' first frame
    std::function<void()> after;   // once they have started
    bool rapid;
  };
  // The first two rows set their flag before the components' first frame and get rapid fire. The
  // last sets it afterwards and gets single shots, because the flag is taken up only at the start.
  const Case cases[] = {
      {"capture mode", [] { UAGlobals::RapidFireMode = true; }, [] {}, true},
      {"reward", [] { ProgressionManager::RapidFireMode = true; }, [] {}, true},
      {"reward granted after the start", [] {}, [] { ProgressionManager::RapidFireMode = true; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grant);
    Range r;
    r.beforeFirstFrame = c.before;
    Play(r);
    c.after();
    Swipe(kFinger, {50, 50});
    Swipe(kFinger, {50, 50});
    // In rapid fire both swipes shoot, leaving 10 - 2 = 8 and the launcher free. Otherwise the
    // second swipe finds the first rocket still in flight, so one rocket exists, 9 are left and
    // the launcher stays blocked.
    EXPECT_EQ(AllRockets().size(), c.rapid ? 2u : 1u);
    EXPECT_EQ(GameManager::RocketsLeft, c.rapid ? 8 : 9);
    EXPECT_EQ(ShootController::RocketInPlay, !c.rapid);
  }

  // Cancelled, the next shot blocks the launcher again.
  Range r;
  r.beforeFirstFrame = [] { ProgressionManager::RapidFireMode = true; };
  Play(r);
  // Set after the components have started with rapid fire on, so it is a running mode that gets
  // cancelled.
  ShootController::CancelRapidFire = true;
  Swipe(kFinger, {50, 50});
  Swipe(kFinger, {50, 50});
  EXPECT_EQ(AllRockets().size(), 1u);
  EXPECT_TRUE(ShootController::RocketInPlay);
}

TEST_F(Shooting, FinishingShotShowsWhenEveryLivingCriminalIsInTheProbe) {
  struct Case {
    const char* what;
    int inProbe;
    int alive;
    bool finisher;
  };
  const Case cases[] = {
      {"nobody anywhere", 0, 0, true},
      {"the last one", 1, 1, true},
      {"one of two", 1, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Play();
    // The number alive is written straight into the counter, so the "one of two" row needs just
    // one criminal in the scene.
    GameManager::MenLeftGlobal = c.alive;
    // The first press puts the marker on the near corner.
    const Vec3 corner(kNearEdge * kAreaScale, 0, kNearEdge * kAreaScale);
    for (int i = 0; i < c.inProbe; ++i) Instantiate(LoadTemplate("Criminal"), corner, Identity());
    // A drag of no length leaves the marker on the near corner, at 0.084 * 4 = 0.336 in world x
    // and z, where the criminals were placed.
    Drag(kFinger, {0, 0});
    // The probe needs frames with the finger down to appear and count its entries, and the release
    // compares that count with the number alive.
    h().Frames(3);
    EXPECT_EQ(RayBallChecker::MenInZone, c.inProbe);
    h().Release();
    h().Frame();
    ASSERT_EQ(Rockets().size(), 1u);
    EXPECT_EQ(Active(Rockets()[0]->Child(1)), c.finisher);
  }
}

}  // namespace
}  // namespace rc::test
