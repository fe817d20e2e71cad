// The camera shake after a detonation: how long it runs, where it leaves the camera, and when
// a request has to wait (shaking switched off, capture mode, frozen time).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/prefs.h"
#include "platform/time.h"
#include "scenery/CamShake.h"
#include "settings/UAGlobals.h"
#include "support/content_fixture.h"

namespace rc::test {
namespace {

// The camera sits under a turned, raised rig, as a camera on a boom would: a local offset then
// has a world z part, which the shake must never keep.
class ShakingCamera : public ContentFixture {
 protected:
  static constexpr float kFrame = Harness::kFrameSeconds;

  void SetUp() override {
    ContentFixture::SetUp();
    Write("scenes/First.json", R"({"objects": [
      {"name": "Rig", "position": [3, 10, -20], "rotation": [40, 25, 0], "children": [
        {"name": "Cam", "position": [1, 2, 3], "components": [{"type": "CamShake", "TheCam": "Rig/Cam"}]}]}]})");
  }

  /// Opens the scene with these stored ints and runs its first frame (the shake's start).
  Harness& Open(std::vector<std::pair<std::string, int>> stored = {}) {
    Harness::Options o;
    o.setInts = std::move(stored);
    Harness& h = Start("First", o);
    h.Frame();
    restLocal_ = Cam().LocalPosition();
    restZ_ = Cam().Position().z;
    return h;
  }

  GameObject& Cam() const { return *harness_->Find("Rig/Cam"); }
  CamShake& Shaker() const { return *harness_->Get<CamShake>("Rig/Cam"); }
  bool AtRest() const { return Distance(Cam().LocalPosition(), restLocal_) < 1e-4f; }

  /// Runs frames while the shake request stands; returns the game seconds it took, checking
  /// on every frame that the camera keeps its world z.
  float RunShakeToEnd(int maxFrames = 600) {
    double start = Time::Now();
    for (int i = 0; i < maxFrames && CamShake::Shake; ++i) {
      harness_->Frame();
      EXPECT_NEAR(Cam().Position().z, restZ_, 1e-3f) << "frame " << i;
      maxOffset_ = std::max(maxOffset_, Distance(Cam().Position(), restWorld()));
    }
    EXPECT_FALSE(CamShake::Shake) << "the shake never ended";
    return static_cast<float>(Time::Now() - start);
  }

  Vec3 restWorld() const { return Cam().Parent()->TransformPoint(restLocal_); }

  Vec3 restLocal_{0, 0, 0};
  float restZ_ = 0;
  float maxOffset_ = 0;
};

TEST_F(ShakingCamera, LastsOneSecondOfGameTimeAndLeavesTheCameraWhereItWas) {
  Open();
  CamShake::Shake = true;
  float seconds = RunShakeToEnd();
  // The budget runs out on the frame after the one-second mark; that frame puts the camera back.
  EXPECT_GE(seconds, 1.0f - 1e-3f);
  EXPECT_LE(seconds, 1.0f + 2 * kFrame + 1e-3f);
  EXPECT_GT(maxOffset_, 1.0f) << "the camera hardly moved";
  EXPECT_LE(maxOffset_, CamShake::kStartAmount + 1e-3f);
  EXPECT_TRUE(AtRest());
  EXPECT_NEAR(Cam().Position().z, restZ_, 1e-4f);
  EXPECT_EQ(Shaker().GetDataOnce, 0);

  // A second detonation later shakes again from the same resting place, for as long.
  CamShake::Shake = true;
  EXPECT_NEAR(RunShakeToEnd(), seconds, kFrame + 1e-3f);
  EXPECT_TRUE(AtRest());
}

TEST_F(ShakingCamera, ADetonationDuringAShakeNeitherRestartsNorExtendsIt) {
  Open();
  CamShake::Shake = true;
  harness_->Seconds(0.5f);
  const float left = Shaker().shakeDuration;
  CamShake::Shake = true;  // the next rocket goes off
  harness_->Frame();
  EXPECT_LT(Shaker().shakeDuration, left);
  // One shake in all, and the flag it clears at its end covers the later request too.
  EXPECT_NEAR(0.5f + kFrame + RunShakeToEnd(), 1.0f, 2 * kFrame + 1e-3f);
  harness_->Frames(10);
  EXPECT_TRUE(AtRest());
}

struct HoldCase {
  const char* name;
  int storedShake;     // "CamShake": 0 on, 1 off, anything else counts as off
  bool captureMode;    // UAGlobals.CPIMode
  bool captureShakes;  // UAGlobals.UACamShakeOff
  bool shakes;
};

TEST_F(ShakingCamera, ShakesOnlyWhenTheSettingOrCaptureModeAllows) {
  const HoldCase cases[] = {
      {"setting on", 0, false, false, true},
      {"setting off", 1, false, false, false},
      {"setting neither on nor off", 2, false, false, false},
      {"capture mode keeps the camera still", 0, true, false, false},
      {"capture mode's switch shakes whatever the setting", 1, true, true, true},
      {"the capture switch alone does nothing outside capture mode", 1, false, true, false},
  };
  for (const HoldCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open({{"CamShake", c.storedShake}});
    UAGlobals::CPIMode = c.captureMode;
    UAGlobals::UACamShakeOff = c.captureShakes;
    CamShake::Shake = true;
    harness_->Frames(20);
    EXPECT_EQ(!AtRest(), c.shakes);
    EXPECT_EQ(Shaker().GetDataOnce, c.shakes ? 1 : 0);
    EXPECT_TRUE(CamShake::Shake) << "the request stands, running or waiting";
    EXPECT_NEAR(Cam().Position().z, restZ_, 1e-3f);
  }
}

TEST_F(ShakingCamera, AWaitingRequestShakesOnceShakingIsSwitchedOn) {
  Open({{"CamShake", 1}});
  CamShake::Shake = true;
  harness_->Seconds(2.0f);
  ASSERT_TRUE(AtRest());
  ASSERT_TRUE(CamShake::Shake);

  Prefs::SetInt("CamShake", 0);
  harness_->Frame();
  EXPECT_FALSE(AtRest()) << "the pending shake starts at once";
  EXPECT_NEAR(RunShakeToEnd(), 1.0f, 2 * kFrame + 1e-3f);
  EXPECT_TRUE(AtRest());
}

TEST_F(ShakingCamera, SwitchingShakingOffPausesARunningShakeUntilItIsBackOn) {
  Open();
  CamShake::Shake = true;
  harness_->Seconds(0.3f);
  const float left = Shaker().shakeDuration;
  Prefs::SetInt("CamShake", 1);
  const Vec3 held = Cam().LocalPosition();
  harness_->Seconds(1.0f);
  EXPECT_EQ(Cam().LocalPosition(), held);
  EXPECT_FLOAT_EQ(Shaker().shakeDuration, left);
  EXPECT_TRUE(CamShake::Shake);

  Prefs::SetInt("CamShake", 0);
  EXPECT_NEAR(RunShakeToEnd(), left / CamShake::kStartDecrease, 2 * kFrame + 1e-3f);
  EXPECT_TRUE(AtRest());
}

TEST_F(ShakingCamera, FrozenTimeUsesNoneOfTheShake) {
  Open();
  CamShake::Shake = true;
  harness_->Seconds(0.25f);
  const float left = Shaker().shakeDuration;
  ASSERT_LT(left, CamShake::kStartDuration);

  Time::SetTimeScale(0);  // a full-screen advert
  harness_->Frames(120);
  EXPECT_FLOAT_EQ(Shaker().shakeDuration, left);
  EXPECT_TRUE(CamShake::Shake);
  EXPECT_NEAR(Cam().Position().z, restZ_, 1e-3f);

  Time::SetTimeScale(1);
  EXPECT_NEAR(RunShakeToEnd(), left / CamShake::kStartDecrease, 2 * kFrame + 1e-3f);
  EXPECT_TRUE(AtRest());
}

}  // namespace
}  // namespace rc::test
