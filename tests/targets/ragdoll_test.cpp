// The jointed ragdolls a kill leaves: thrown up in one piece, limbs within their joints' reach,
// down on the ground and still within a few seconds, and never sunk into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/physics.h"
#include "targets/CheckHit.h"
#include "targets/SpawnedRagdol.h"
#include "targets/blast_fixture.h"

namespace rc::test {
namespace {

class Ragdolls : public BlastFixture {
 protected:
  struct Flight {
    float worstGap = 0;        // metres between a joint's two pivots, worst over the flight
    float worstBend = 0;       // degrees a joint went past its limit, worst over the flight
    float worstBendInAir = 0;  // the same while no bone was near the ground
    float worstBendAtRest = 0;
    float rise = 0;       // metres the pelvis rose above where it started
    float lowest = 1e9f;  // lowest bone origin, metres above the ground's top
    float lowestAtRest = 1e9f;
    float landedAt = -1;    // seconds from the kill to the pelvis coming back below 1 m
    float restedAt = -1;    // seconds from the kill to every bone asleep
    float restDrift = 0;    // metres any bone moved in the second after it came to rest
    bool fadedOut = false;  // gone from sight (and switched off) before it had lain still a second
    bool allConnected = true;
    std::string brokenJoint;
  };

  static float PastLimit(const Joint* j) {
    if (auto* h = dynamic_cast<const HingeJoint*>(j)) {
      const float a = h->Angle();
      return std::max({0.0f, h->MinAngle() - a, a - h->MaxAngle()});
    }
    auto* b = static_cast<const BallJoint*>(j);
    return std::max(0.0f, b->SwingAngle() - std::max(b->SwingLimit1(), b->SwingLimit2()));
  }

  // The world puts a body to sleep once it has lain still for a moment; one that jitters on the
  // ground never sleeps.
  static bool Asleep(const std::vector<Rigidbody*>& bodies) {
    for (Rigidbody* rb : bodies)
      if (!rb->IsSleeping()) return false;
    return true;
  }

  /// Kills a criminal of `tmpl` standing at the origin (by a blast beside it, or directly) and
  /// follows its ragdoll frame by frame until it has lain still for a second or faded out.
  Flight Kill(const std::string& tmpl, bool byBlast, uint64_t seed = 1) {
    Harness::Options o;
    o.seed = seed;
    Harness& h = Arena(R"({"template": ")" + tmpl + R"(", "name": "Target"})", o);
    h.Frame();
    if (byBlast) Spawn("ExplosionBlast", {1.5f, 0.3f, 0.5f});
    else h.Get<CheckHit>("Target")->YouGotMe();
    h.Frame();
    auto* ragdoll = FirstWith<SpawnedRagdol>(h);
    EXPECT_NE(ragdoll, nullptr);
    Flight f;
    if (!ragdoll) return f;
    GameObject* pelvis = ragdoll->MiddleSpin.Get();
    const std::vector<Rigidbody*> bodies = ragdoll->Owner().GetComponentsInChildren<Rigidbody>();
    const std::vector<Joint*> joints = ragdoll->Owner().GetComponentsInChildren<Joint>();
    EXPECT_GE(bodies.size(), 10u) << "a figure of bones, not one body";
    EXPECT_EQ(joints.size(), bodies.size() - 1) << "every bone but the pelvis hangs from another";
    const float startY = pelvis->Position().y;
    std::vector<Vec3> restPlace;
    const float dt = 1.0f / 60.0f;
    for (int frame = 1; frame <= 60 * 8; ++frame) {
      h.Frame();
      if (ragdoll->FadedOut()) {
        f.fadedOut = true;
        break;
      }
      const float t = frame * dt;
      float lowestNow = 1e9f;
      for (Rigidbody* rb : bodies) lowestNow = std::min(lowestNow, rb->Owner().Position().y);
      f.lowest = std::min(f.lowest, lowestNow);
      f.rise = std::max(f.rise, pelvis->Position().y - startY);
      const bool airborne = f.rise > 1 && lowestNow > 0.5f;
      for (Joint* j : joints) {
        f.worstGap = std::max(f.worstGap, Distance(j->WorldAnchor(), j->ConnectedWorldAnchor()));
        f.worstBend = std::max(f.worstBend, PastLimit(j));
        if (airborne) f.worstBendInAir = std::max(f.worstBendInAir, PastLimit(j));
        if (!j->IsConnected() && f.allConnected) {
          f.allConnected = false;
          f.brokenJoint = j->Owner().Name();
        }
      }
      if (f.landedAt < 0 && f.rise > 1 && pelvis->Position().y < 1) f.landedAt = t;
      if (f.landedAt >= 0 && f.restedAt < 0 && Asleep(bodies)) {
        f.restedAt = t;
        for (Rigidbody* rb : bodies) restPlace.push_back(rb->Owner().Position());
      }
      if (f.restedAt >= 0 && t > f.restedAt + 1) break;
    }
    for (size_t i = 0; i < restPlace.size(); ++i) {
      f.restDrift = std::max(f.restDrift, Distance(restPlace[i], bodies[i]->Owner().Position()));
      f.lowestAtRest = std::min(f.lowestAtRest, bodies[i]->Owner().Position().y);
    }
    for (Joint* j : joints) f.worstBendAtRest = std::max(f.worstBendAtRest, PastLimit(j));
    return f;
  }
};

TEST_F(Ragdolls, AKickedRagdollFliesInOnePieceLandsAndLiesStill) {
  struct Case {
    const char* criminal;
    bool byBlast;
  } cases[] = {
      {"Criminal", false}, {"Criminal", true}, {"CriminalThug", true}, {"CriminalBoss", true}, {"CriminalRunner", true},
  };
  for (const Case& c : cases) {
    // The seed turns the tumble's axis, and so which limb meets the ground first.
    for (uint64_t seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(std::string(c.criminal) + (c.byBlast ? ", blast" : ", direct kill") + ", seed " +
                   std::to_string(seed));
      const Flight f = Kill(c.criminal, c.byBlast, seed);
      const std::string key = std::string(c.criminal) + (c.byBlast ? "_blast_" : "_direct_") + std::to_string(seed);
      RecordProperty(key + "_worst_gap_mm", static_cast<int>(f.worstGap * 1000));
      RecordProperty(key + "_rise_cm", static_cast<int>(f.rise * 100));
      RecordProperty(key + "_rest_ms", static_cast<int>(f.restedAt * 1000));
      // Not held to a bound: a forearm pinned on the ground under the falling chest can still be
      // folded through its elbow's limit for a few frames, which the joints cannot yet prevent.
      RecordProperty(key + "_landing_bend_deg", static_cast<int>(f.worstBend));
      EXPECT_TRUE(f.allConnected) << f.brokenJoint << " let go";
      EXPECT_LT(f.worstGap, 0.05f) << "metres between a joint's two pivots at its worst";
      EXPECT_LT(f.worstBendInAir, 12.0f) << "degrees a limb bent past its joint's limit in the air";
      // Lain on, a joint gives some degrees under the load; a limb folded the wrong way lies
      // tens of degrees out.
      EXPECT_LT(f.worstBendAtRest, 15.0f) << "degrees a limb lies bent past its joint's limit";
      EXPECT_GT(f.rise, 3.0f) << "the kick throws the body well up";
      EXPECT_LT(f.rise, 12.0f) << "but keeps it in view";
      // A thin limb landing at some 10 m/s is found up to one physics step's travel (0.2 m) deep
      // before the contact pushes it out; a limb going through the ground is found far deeper.
      EXPECT_GT(f.lowest, -0.25f) << "a bone went into the ground";
      EXPECT_GT(f.lowestAtRest, 0.0f) << "a bone lies sunk into the ground";
      EXPECT_GE(f.landedAt, 0) << "never came down";
      if (f.restedAt >= 0) {
        EXPECT_LT(f.restedAt - f.landedAt, 4.0f) << "seconds from landing to lying still";
        EXPECT_LT(f.restDrift, 0.01f) << "metres a sleeping body moved: it woke and jittered";
      } else {
        // Still settling when the body has faded from sight is no fault; still moving while
        // it shows, long after landing, is.
        EXPECT_TRUE(f.fadedOut) << "never came to rest";
      }
    }
  }
}

TEST_F(Ragdolls, RagdollsThrownTogetherLandInAHeapEachInOnePiece) {
  // Bodies of different ragdolls do collide: three criminals shoulder to shoulder come down in
  // a heap, where a joint squeezed between two figures is the one most likely to give.
  Harness& h = Arena(R"({"template": "Criminal", "name": "A", "position": [0, 0, 0]},
                        {"template": "CriminalThug", "name": "B", "position": [0.5, 0, 0.2]},
                        {"template": "CriminalBoss", "name": "C", "position": [-0.4, 0, 0.4]})");
  h.Frame();
  Spawn("ExplosionBlast", {0.2f, 0.3f, -1.0f});
  h.Frame();
  std::vector<Joint*> joints;
  std::vector<Rigidbody*> bodies;
  int ragdolls = 0;
  h.engine().VisitObjects([&](GameObject& o) {
    if (!o.GetComponent<SpawnedRagdol>()) return true;
    ++ragdolls;
    for (Joint* j : o.GetComponentsInChildren<Joint>()) joints.push_back(j);
    for (Rigidbody* rb : o.GetComponentsInChildren<Rigidbody>()) bodies.push_back(rb);
    return true;
  });
  ASSERT_EQ(ragdolls, 3);
  float worstGap = 0, lowest = 1e9f, asleepAt = -1;
  for (int frame = 1; frame <= 60 * 8 && asleepAt < 0; ++frame) {
    h.Frame();
    for (Joint* j : joints) worstGap = std::max(worstGap, Distance(j->WorldAnchor(), j->ConnectedWorldAnchor()));
    for (Rigidbody* rb : bodies) lowest = std::min(lowest, rb->Owner().Position().y);
    if (Asleep(bodies)) asleepAt = frame / 60.0f;
  }
  RecordProperty("heap_worst_gap_mm", static_cast<int>(worstGap * 1000));
  RecordProperty("heap_rest_ms", static_cast<int>(asleepAt * 1000));
  for (Joint* j : joints) EXPECT_TRUE(j->IsConnected()) << j->Owner().Name();
  EXPECT_LT(worstGap, 0.05f) << "metres between a joint's two pivots at its worst";
  EXPECT_GT(lowest, -0.25f) << "a bone went into the ground";
  EXPECT_GE(asleepAt, 0) << "the heap never came to rest";
  EXPECT_LT(asleepAt, SpawnedRagdol::kFadeDelaySeconds + SpawnedRagdol::kFadeSeconds);
}

TEST_F(Ragdolls, AFadedOutFigureLeavesNoRimBehindAndStopsMoving) {
  Harness& h = Arena(R"({"template": "Criminal", "name": "Target"})");
  h.Frame();
  h.Get<CheckHit>("Target")->YouGotMe();
  h.Frame();
  auto* ragdoll = FirstWith<SpawnedRagdol>(h);
  ASSERT_NE(ragdoll, nullptr);
  const std::vector<MeshRenderer*> parts = ragdoll->Owner().GetComponentsInChildren<MeshRenderer>(true);
  const std::vector<Rigidbody*> bones = ragdoll->Owner().GetComponentsInChildren<Rigidbody>(true);
  auto rimmed = [&] {
    int n = 0;
    for (MeshRenderer* p : parts) n += p->outlineColor.a > 0;
    return n;
  };
  auto bonesOn = [&] {
    int n = 0;
    for (Rigidbody* rb : bones) n += rb->Owner().ActiveInHierarchy();
    return n;
  };
  ASSERT_GT(rimmed(), 0) << "the dead figure is drawn with its rims at first";
  ASSERT_EQ(bonesOn(), static_cast<int>(bones.size()));

  float t = 0, fadeStart = -1, fadedOutAt = -1, offAt = -1;
  int framesFading = 0;
  for (int frame = 1; frame <= 60 * 11 && offAt < 0; ++frame) {
    h.Frame();
    t = frame / 60.0f;
    if (ragdoll->Fading() && ++framesFading == 1) fadeStart = t;
    // The fade's first step comes in the frame after the one that starts it. A solid rim round
    // a body going clear would darken it and then outline an empty shape.
    if (framesFading == 2) {
      EXPECT_EQ(rimmed(), 0) << "rims left on as the fade began";
    }
    if (fadedOutAt < 0 && ragdoll->FadedOut()) {
      fadedOutAt = t;
      EXPECT_EQ(bonesOn(), 0) << "bones still knocking about once the body is clear";
      EXPECT_TRUE(ragdoll->Owner().ActiveSelf()) << "the root stays on until the fade's end";
    }
    if (fadeStart >= 0 && fadedOutAt < 0) {
      EXPECT_EQ(bonesOn(), static_cast<int>(bones.size())) << "bones switched off while the body still shows";
    }
    if (!ragdoll->Owner().ActiveSelf()) offAt = t;
  }
  EXPECT_NEAR(fadeStart, SpawnedRagdol::kFadeDelaySeconds, 0.05f);
  // The body's alpha falls by one a second from 1.
  EXPECT_NEAR(fadedOutAt, SpawnedRagdol::kFadeDelaySeconds + 1.0f, 0.05f);
  EXPECT_NEAR(offAt, SpawnedRagdol::kFadeDelaySeconds + SpawnedRagdol::kFadeSeconds, 0.05f);
}

}  // namespace
}  // namespace rc::test
