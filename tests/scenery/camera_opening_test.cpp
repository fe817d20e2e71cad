// The level camera of the shipped main scene: it holds its title view until play starts, then
// the opening move carries it to the play view and hands the controls over at its end.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "level/GameManager.h"
#include "platform/anim.h"
#include "platform/harness.h"
#include "platform/render.h"
#include "scenery/CamShake.h"
#include "support/content_fixture.h"

namespace rc {
namespace {

constexpr std::string_view kGameplay[] = {"CamLookAT", "MoveCam", "ShootController", "CamShake"};

/// Every component of these classes on the object, by registered name.
std::vector<Component*> Named(GameObject& o, std::string_view className) {
  std::vector<Component*> out;
  for (const auto& c : o.Components())
    if (c->ClassName() == className) out.push_back(c.get());
  return out;
}

class MainSceneCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    Harness::Options o;
    o.scene = "MainMode";
    h_ = std::make_unique<Harness>(o);
    ASSERT_TRUE(h_->engine().Errors().empty()) << h_->engine().Errors().front();
    cam_ = h_->Find("Main Camera");
    ASSERT_NE(cam_, nullptr);
    // The effects are the camera's own; aiming and shooting come with the aim rig when the
    // scene has one.
    ASSERT_EQ(Named(*cam_, "CamLookAT").size(), 1u);
    ASSERT_EQ(Named(*cam_, "CamShake").size(), 1u);
  }

  void ExpectGameplay(bool on) {
    for (std::string_view name : kGameplay)
      for (Component* c : Named(*cam_, name)) EXPECT_EQ(c->Enabled(), on) << name;
  }

  std::unique_ptr<Harness> h_;
  GameObject* cam_ = nullptr;
};

TEST_F(MainSceneCamera, HoldsTheTitleViewWithTheControlsOffUntilPlayStarts) {
  h_->Seconds(0.2f);
  const Vec3 title = cam_->Position();
  h_->Seconds(3.0f);
  EXPECT_LT(Distance(cam_->Position(), title), 1e-4f);
  ExpectGameplay(false);
  EXPECT_TRUE(cam_->GetComponent<Animator>()->Enabled());
}

TEST_F(MainSceneCamera, AReplayedLevelWaitsForItsOwnTap) {
  // The previous level was under way when the scene reloaded; its start flag must not carry
  // the new level past its title view.
  h_->Tap({270, 300});
  h_->Seconds(2.5f);
  ASSERT_TRUE(GameManager::GameStarted);
  ASSERT_TRUE(h_->LoadScene("MainMode"));
  cam_ = h_->Find("Main Camera");
  h_->Seconds(3.0f);
  ExpectGameplay(false);
  EXPECT_EQ(cam_->GetComponent<Animator>()->CurrentStateName(), "Title");
}

TEST_F(MainSceneCamera, TheOpeningEndsInThePlayViewAndSwitchesTheControlsOn) {
  h_->Frame();
  const Vec3 title = cam_->Position();
  // A detonation left over from the previous level must not shake the first frames of play.
  CamShake::Shake = true;

  h_->Tap({270, 300});
  ASSERT_TRUE(GameManager::GameStarted);
  h_->Seconds(0.5f);
  EXPECT_GT(Distance(cam_->Position(), title), 1.0f) << "the opening move is under way";
  ExpectGameplay(false);

  h_->Seconds(1.5f);
  ExpectGameplay(true);
  EXPECT_FALSE(cam_->GetComponent<Animator>()->Enabled()) << "the animation lets go of the camera";
  EXPECT_FALSE(CamShake::Shake);

  // The look-at takes over where the move ended: facing its target, and not moving on.
  GameObject* target = h_->Find("CameraTarget");
  ASSERT_NE(target, nullptr);
  const Vec3 towards = glm::normalize(target->Position() - cam_->Position());
  EXPECT_GT(glm::dot(cam_->Forward(), towards), 0.9999f);
  const Vec3 play = cam_->Position();
  const Quat facing = cam_->Rotation();
  h_->Seconds(1.0f);
  EXPECT_LT(Distance(cam_->Position(), play), 1e-4f);
  EXPECT_GT(std::abs(glm::dot(cam_->Rotation(), facing)), 0.99999f);
}

TEST_F(MainSceneCamera, AShakeJoltsTheViewButKeepsTheMiddleOfPlayInTheMiddleThird) {
  h_->Tap({270, 300});
  h_->Seconds(2.0f);
  ExpectGameplay(true);
  GameObject* target = h_->Find("CameraTarget");
  ASSERT_NE(target, nullptr);
  auto* lens = cam_->GetComponent<Camera>();
  ASSERT_NE(lens, nullptr);
  const Vec2 screen(540, 960);
  const Vec3 rest = cam_->Position();

  CamShake::Shake = true;  // as a detonating rocket asks
  float stray = 0, worstOffCentre = 0;
  for (int i = 0; i < 70 && (CamShake::Shake || i == 0); ++i) {
    h_->Frame();
    stray = std::fmax(stray, Distance(cam_->Position(), rest));
    const Vec3 p = lens->WorldToScreenPoint(target->Position(), screen);
    worstOffCentre = std::fmax(worstOffCentre,
                               std::fmax(std::fabs(p.x / screen.x - 0.5f), std::fabs(p.y / screen.y - 0.5f)));
  }
  EXPECT_FALSE(CamShake::Shake) << "a shake lasts one second";
  EXPECT_GT(stray, 0.1f) << "a blast should be felt";
  EXPECT_LT(stray, 1.5f) << "the shake throws the view about";
  EXPECT_LT(worstOffCentre, 1.0f / 6) << "the middle of play left the middle third of the screen";
  EXPECT_LT(Distance(cam_->Position(), rest), 1e-3f) << "the camera should come back where it stood";
}

class LookingCamera : public test::ContentFixture {};

TEST_F(LookingCamera, KeepsFacingItsTargetAsItMoves) {
  Write("scenes/First.json", R"({"objects": [
    {"name": "Cam", "position": [0, 10, -10], "components": [{"type": "CamLookAT", "target": "Target"}]},
    {"name": "Target", "position": [5, 0, 5]}]})");
  Harness& h = Start("First");
  const Vec3 spots[] = {{5, 0, 5}, {-8, 2, 20}, {0, 10, 30}, {3, -4, -2}};
  for (const Vec3& at : spots) {
    h.Find("Target")->SetPosition(at);
    h.Frame();
    GameObject& cam = *h.Find("Cam");
    EXPECT_GT(glm::dot(cam.Forward(), glm::normalize(at - cam.Position())), 0.9999f);
    EXPECT_GT(cam.Up().y, 0.0f) << "world up stays up";
  }
}

}  // namespace
}  // namespace rc
