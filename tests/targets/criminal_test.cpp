// Criminals killed by blasts: what a kill leaves behind, what it pays, and that it happens once.
#include <gtest/gtest.h>

#include "level/SavedProgress.h"
#include "platform/anim.h"
#include "platform/haptics.h"
#include "settings/UAGlobals.h"
#include "targets/CheckHit.h"
#include "targets/FigureRig.h"
#include "targets/FloatAway.h"
#include "targets/SpawnedRagdol.h"
#include "targets/blast_fixture.h"

namespace rc::test {
namespace {

// These tests put one criminal on the bare ground and check what its death leaves behind: coins, a
// label, a ragdoll, a colour, a mask. Each builds its scene with Arena and runs a frame before it
// touches the criminal. Death then comes either from spawned blasts or from a direct YouGotMe
// call, and the results are found through FirstWith and CountWith. Arena resets the upgrade
// values, so a test that needs another value sets it afterwards.
class Criminals : public BlastFixture {
 protected:
  // The name and template go into the JSON unescaped, so neither may hold a quote or backslash. A
  // position of {3, 0, 0} comes out as [3.000000,0.000000,0.000000].
  static std::string Criminal(const std::string& name, Vec3 at, const std::string& tmpl = "Criminal") {
    return R"({"template": ")" + tmpl + R"(", "name": ")" + name + R"(", "position": [)" + std::to_string(at.x) + "," +
           std::to_string(at.y) + "," + std::to_string(at.z) + "]}";
  }
};

TEST_F(Criminals, ABlastKillsOncePaysTheEarningsAndLeavesOneRagdollAndLabel) {
  struct Case {
    float earnings;
    int haptic;  // stored setting: 0 on, 1 off
    float coins;
    int pulses;
  } cases[] = {{1.0f, 0, 1.0f, 2}, {1.3f, 0, 1.3f, 2}, {1.3f, 1, 1.3f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("earnings " + std::to_string(c.earnings) + ", haptic " + std::to_string(c.haptic));
    Harness::Options o;
    o.setInts = {{std::string(Keys::Haptic), c.haptic}};
    Harness& h = Arena(Criminal("Target", {3, 0, 0}), o);
    // Has to follow Arena, which puts CoinEarnings back to 1, and come before the blasts that
    // trigger the payment.
    UpGradeManager::CoinEarnings = c.earnings;
    h.Frame();
    ASSERT_EQ(CountActiveWithTag("Criminal"), 1);
    const int pulsesBefore = Haptics::PulseCount();

    // Two blasts in the same frame reach the same criminal through both of its colliders.
    Spawn("ExplosionBlast", {0, 0.5f, 0});
    // With the criminal at x = 3, the first blast goes off 3 units away along x and this one 2,
    // against a BlastRadius of 12.
    Spawn("ExplosionBlast", {1, 0.5f, 0});
    h.Frame();

    GameObject* target = h.Find("Target");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->Tag(), "Off");
    EXPECT_FALSE(target->ActiveSelf());
    EXPECT_EQ(CountActiveWithTag("Criminal"), 0);
    // At a factor of 1.3 one kill leaves 1.3 coins; paying for each blast would show up as 2.6.
    EXPECT_NEAR(Prefs::GetFloat(Keys::Coins), c.coins, 1e-5f) << "paid once, with the earnings factor";
    EXPECT_EQ(CountWith<SpawnedRagdol>(h), 1);
    EXPECT_EQ(CountWith<FloatAway>(h), 1);
    // Each blast pulses once on its own; the kill adds one more only when it happens.
    EXPECT_EQ(Haptics::PulseCount() - pulsesBefore, c.pulses == 0 ? 0 : 3);

    auto* label = FirstWith<FloatAway>(h);
    EXPECT_NEAR(label->Owner().Position().y, CheckHit::kLabelHeight, 0.2f) << "starts 4 above the criminal";

    // A blast's second find of the same body sees the "Off" tag; any other late caller meets
    // the once-only guard instead.
    const int pulsesAfter = Haptics::PulseCount();
    target->GetComponent<CheckHit>()->YouGotMe();
    h.Frame();
    EXPECT_NEAR(Prefs::GetFloat(Keys::Coins), c.coins, 1e-5f);
    EXPECT_EQ(CountWith<SpawnedRagdol>(h), 1);
    EXPECT_EQ(Haptics::PulseCount(), pulsesAfter);
  }
}

TEST_F(Criminals, TheCoinLabelRisesAndRemovesItself) {
  Harness& h = Arena(Criminal("Target", {0, 0, 0}));
  h.Frame();
  h.Get<CheckHit>("Target")->YouGotMe();
  h.Frame();
  auto* label = FirstWith<FloatAway>(h);
  ASSERT_NE(label, nullptr);
  const float y0 = label->Owner().Position().y;
  h.Seconds(0.5f);
  // Checks that the same label is still alive before the next line reads through the pointer.
  ASSERT_EQ(FirstWith<FloatAway>(h), label);
  EXPECT_GT(label->Owner().Position().y, y0 + 0.8f);
  // Brings the total to 1.5 s. The old pointer may no longer be used here, so the scene is
  // searched again.
  h.Seconds(1.0f);
  EXPECT_EQ(FirstWith<FloatAway>(h), nullptr);
}

TEST_F(Criminals, EachCriminalKeepsExactlyOneOfItsLooks) {
  // Over many seeds every look turns up, so the draw covers the whole list.
  std::vector<int> kept(3, 0);
  // If the draw is even, 24 seeds miss one of the three looks with a chance of about 3 x (2/3)^24,
  // or 0.02 %. The seeds are fixed, so a run repeats exactly.
  for (uint64_t seed = 1; seed <= 24; ++seed) {
    Harness::Options o;
    o.seed = seed;
    Harness& h = Arena(Criminal("Target", {0, 0, 0}), o);
    h.Frame();
    auto* hit = h.Get<CheckHit>("Target");
    ASSERT_EQ(hit->AnimatedPlayerPick.size(), 3u);
    int active = 0;
    for (size_t i = 0; i < 3; ++i) {
      GameObject* look = hit->AnimatedPlayerPick[i].Get();
      if (look->ActiveSelf()) {
        ++active;
        ++kept[i];
        // The criminal's own reference must point at the look left active, not at one that was
        // switched off.
        EXPECT_EQ(hit->AnimatedPlayer().Get(), look);
      }
    }
    EXPECT_EQ(active, 1) << "seed " << seed;
  }
  for (int n : kept) EXPECT_GT(n, 0);
}

TEST_F(Criminals, TheKeptFigureStopsAnimatingWhenKilled) {
  Harness& h = Arena(Criminal("Target", {0, 0, 0}, "CriminalBoss"));
  h.Frame();
  auto* hit = h.Get<CheckHit>("Target");
  ASSERT_EQ(hit->AnimatedPlayerPick.size(), 1u) << "a single look is always kept";
  EXPECT_TRUE(hit->AnimatedPlayer().Get()->ActiveSelf());
  auto* anim = h.Find("Target")->GetComponent<Animator>();
  ASSERT_TRUE(anim->Enabled());
  hit->YouGotMe();
  // No frame runs after the kill, so the animator has to be switched off within YouGotMe itself.
  EXPECT_FALSE(anim->Enabled());
}

TEST_F(Criminals, TheRagdollWearsTheCriminalsColourFromItsFirstDrawnFrame) {
  Harness& h = Arena(Criminal("Target", {0, 0, 0}));
  h.Frame();
  auto* hit = h.Get<CheckHit>("Target");
  const Color gang{0.9f, 0.2f, 0.6f, 1};
  FigureRig::PaintBody(hit->Body.Get(), gang);  // the way a gang paints its members
  hit->YouGotMe();
  // No frame has run: this is what the renderer would draw at the end of the killing frame.
  auto* ragdoll = FirstWith<SpawnedRagdol>(h);
  ASSERT_NE(ragdoll, nullptr);
  EXPECT_EQ(ragdoll->ColorMeIn, gang);
  EXPECT_EQ(FigureRig::BodyColor(ragdoll->MyBody.Get()), gang);
  h.Frame();
  // The ragdoll's own first frame must not paint over the colour it was handed at the kill.
  EXPECT_EQ(FigureRig::BodyColor(ragdoll->MyBody.Get()), gang);
}

TEST_F(Criminals, TheRagdollFliesFadesFromThreePointFourSecondsAndIsOffAtNinePointTwo) {
  Harness& h = Arena(Criminal("Target", {0, 0, 0}));
  h.Frame();
  h.Get<CheckHit>("Target")->YouGotMe();
  auto* ragdoll = FirstWith<SpawnedRagdol>(h);
  GameObject* root = &ragdoll->Owner();
  GameObject* spin = ragdoll->MiddleSpin.Get();
  GameObject* child = ragdoll->RagDolChild.Get();
  ASSERT_NE(spin, nullptr);
  ASSERT_NE(child, nullptr);
  // Read before the first frame runs, because that frame already gives the kick.
  const float startY = spin->Position().y;
  h.Frame();  // first frame: kick, detach
  EXPECT_EQ(child->Parent(), nullptr);
  float highest = startY;
  for (int i = 0; i < 90; ++i) {
    h.Frame();
    highest = std::max(highest, spin->Position().y);
  }
  EXPECT_GT(highest, startY + 3.0f) << "the kick throws the body well up";
  EXPECT_LT(highest, startY + 15.0f) << "but keeps it in view";

  auto alpha = [&] { return FigureRig::BodyColor(ragdoll->MyBody.Get()).a; };
  // One frame plus the loop's 90 make 91 frames, about 1.52 s at 60 a second. Waiting the
  // remainder puts the clock at 3.3 s, just short of the fade at 3.4.
  h.Seconds(3.3f - 91.0f / 60.0f);
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  EXPECT_FALSE(ragdoll->Fading());
  // Now at 3.5 s, a tenth of a second into the fade.
  h.Seconds(0.2f);
  EXPECT_TRUE(ragdoll->Fading());
  EXPECT_LT(alpha(), 1.0f);
  // The rest of the figure fades along with the body.
  auto* head = FigureRig::FindHead(*root)->GetComponentInChildren<MeshRenderer>();
  EXPECT_FLOAT_EQ(head->GetMaterial()->color.a, alpha());

  // Now at 9.1 s, the last check before the switch-off at 9.2; the wait after it ends at 9.3.
  h.Seconds(5.6f);
  EXPECT_TRUE(root->ActiveSelf());
  h.Seconds(0.2f);
  EXPECT_FALSE(root->ActiveSelf());
  EXPECT_FALSE(ragdoll->Fading());
  // At one unit a second, fading from 3.4 s to 9.2 s takes alpha from 1 to about -4.8, so -4
  // leaves some slack. A clamped fade would stop at 0.
  EXPECT_LT(alpha(), -4.0f) << "the alpha is not clamped";
  EXPECT_TRUE(child->ActiveSelf()) << "the detached part is not under the root any more";
}

TEST_F(Criminals, InAvatarMaskModeTheCriminalAndItsRagdollEachWearAMask) {
  for (bool maskMode : {false, true}) {
    SCOPED_TRACE(maskMode ? "mask mode" : "plain");
    Harness& h = Arena(Criminal("Target", {0, 0, 0}));
    // Set between Arena and the first frame, so the mode is in place before the criminal runs.
    // Both passes write it, so neither depends on what was there before.
    UAGlobals::AvatarMaskMode = maskMode;
    h.Frame();
    auto* hit = h.Get<CheckHit>("Target");
    GameObject* head = FigureRig::FindHead(*h.Find("Target"));
    ASSERT_NE(head, nullptr);
    ASSERT_EQ(head->Name(), "Head");
    GameObject* mask = head->FindChild("FaceMask");
    if (!maskMode) {
      EXPECT_EQ(mask, nullptr);
      EXPECT_FALSE(hit->TheHead);
      continue;
    }
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(hit->TheHead.Get(), head);
    EXPECT_NEAR(glm::distance(mask->LocalPosition(), Vec3(0.2447107f, 0.01652567f, 0)), 0, 1e-5f);

    hit->YouGotMe();
    h.Frame();
    auto* ragdoll = FirstWith<SpawnedRagdol>(h);
    GameObject* ragHead = ragdoll->TheHead.Get();
    ASSERT_NE(ragHead, nullptr);
    ASSERT_NE(ragHead->FindChild("FaceMask"), nullptr) << "the ragdoll has its own mask";
    // Asks about the whole hierarchy because the mask goes dark through the criminal above it, not
    // through a switch of its own.
    EXPECT_FALSE(mask->ActiveInHierarchy()) << "the criminal's mask went with the criminal";
  }
}

TEST_F(Criminals, AFadingCriminalLosesOneAlphaUnitPerSecondUnclamped) {
  Harness& h = Arena(Criminal("Target", {0, 0, 0}));
  h.Frame();
  auto* hit = h.Get<CheckHit>("Target");
  // Starts the fade without a kill, so the criminal stays active and its own body can be measured.
  hit->FadeBody = true;
  h.Seconds(1.5f);
  // 1 minus 1.5 s at one unit a second is -0.5. The tolerance of 0.03 allows for a fade that
  // starts one frame (about 0.017) early or late.
  EXPECT_NEAR(FigureRig::BodyColor(hit->Body.Get()).a, -0.5f, 0.03f);
}

}  // namespace
}  // namespace rc::test
