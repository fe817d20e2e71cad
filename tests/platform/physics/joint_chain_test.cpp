// A ragdoll-like figure of nested bones joined by ball and hinge joints, kicked at the pelvis as a
// killed criminal is: it must stay in one piece, keep its limbs out of each other, land and rest.
#include <algorithm>
#include <cmath>
#include <string>

#include "physics_fixture.h"
#include "platform/physics/physics_module.h"

namespace rc::test {
namespace {

struct Bone {
  const char* name;
  int parent;    // index of the parent bone, -1 for the pelvis
  Vec3 local;    // position in the parent bone
  float mass;    // kilograms
  float length;  // capsule end to end, hanging down (-y) from the bone's origin, or up for the spine
  float radius;
  bool up;     // grows upwards from its origin (spine, head)
  bool hinge;  // knee or elbow: a hinge about the bone's x; else a ball joint
};

// Twelve bones, 1 to 10 kg, laid out like the criminal figure (metres).
const Bone kFigure[] = {
    {"Pelvis", -1, {0, 1.0f, 0}, 10, 0.30f, 0.14f, true, false},
    {"Belly", 0, {0, 0.20f, 0}, 6, 0.26f, 0.13f, true, false},
    {"Chest", 1, {0, 0.24f, 0}, 8, 0.32f, 0.15f, true, false},
    {"Head", 2, {0, 0.34f, 0}, 4, 0.26f, 0.11f, true, false},
    {"LeftArm", 2, {-0.22f, 0.26f, 0}, 2, 0.30f, 0.06f, false, false},
    {"LeftForearm", 4, {0, -0.30f, 0}, 1, 0.28f, 0.05f, false, true},
    {"RightArm", 2, {0.22f, 0.26f, 0}, 2, 0.30f, 0.06f, false, false},
    {"RightForearm", 6, {0, -0.30f, 0}, 1, 0.28f, 0.05f, false, true},
    {"LeftThigh", 0, {-0.11f, -0.02f, 0}, 5, 0.44f, 0.08f, false, false},
    {"LeftShin", 8, {0, -0.44f, 0}, 3, 0.44f, 0.07f, false, true},
    {"RightThigh", 0, {0.11f, -0.02f, 0}, 5, 0.44f, 0.08f, false, false},
    {"RightShin", 10, {0, -0.44f, 0}, 3, 0.44f, 0.07f, false, true},
};
constexpr int kBones = sizeof(kFigure) / sizeof(kFigure[0]);

class Ragdolls : public PhysicsTest {
 protected:
  struct Figure {
    std::vector<Rigidbody*> bodies;
    std::vector<Joint*> joints;
  };

  /// Builds the figure standing on its feet at `at`, each bone joined to its parent at its own
  /// origin, with the drag a ragdoll template should carry. Bones in `skip` (and the bones
  /// hanging from them) are left out; `pelvisMass` > 0 replaces the pelvis's mass.
  Figure Build(Vec3 at, std::vector<int> skip = {}, float pelvisMass = 0) {
    Figure f;
    std::vector<GameObject*> objs(kBones, nullptr);
    std::vector<Rigidbody*> bodies(kBones, nullptr);
    for (int i = 0; i < kBones; ++i) {
      const Bone& b = kFigure[i];
      bool left = std::find(skip.begin(), skip.end(), i) != skip.end();
      if (left || (b.parent >= 0 && !objs[b.parent])) continue;
      GameObject* o = CreateObject(b.name);
      if (b.parent >= 0) o->SetParent(objs[b.parent], false);
      o->SetLocalPosition(b.parent >= 0 ? b.local : at + b.local);
      o->SetLayer(Layers::Characters);
      auto* cap = o->AddComponent<CapsuleCollider>();
      cap->SetRadius(b.radius);
      cap->SetHeight(b.length);
      cap->SetCenter(Vec3(0, (b.up ? 0.5f : -0.5f) * b.length, 0));
      auto* rb = o->AddComponent<Rigidbody>();
      rb->SetMass(i == 0 && pelvisMass > 0 ? pelvisMass : b.mass);
      rb->SetDrag(0.1f);
      rb->SetAngularDrag(2);
      objs[i] = o;
      bodies[i] = rb;
      f.bodies.push_back(rb);
      if (b.parent < 0) continue;
      Joint* j;
      if (b.hinge) {
        auto* h = o->AddComponent<HingeJoint>();
        h->SetAxis(Vec3(1, 0, 0));
        h->SetLimits(-5, 140);
        j = h;
      } else {
        auto* ball = o->AddComponent<BallJoint>();
        ball->SetAxis(b.up ? Vec3(0, 1, 0) : Vec3(0, -1, 0));
        ball->SetSwingAxis(Vec3(0, 0, 1));
        ball->SetLimits(40, 40, 20);
        j = ball;
      }
      j->SetConnectedBody(bodies[b.parent]);
      f.joints.push_back(j);
    }
    return f;
  }

  static float WorstGap(const Figure& f) {
    float worst = 0;
    for (Joint* j : f.joints) worst = std::max(worst, Distance(j->WorldAnchor(), j->ConnectedWorldAnchor()));
    return worst;
  }
};

TEST_F(Ragdolls, KickedFigureStaysTogetherLandsAndComesToRest) {
  struct Case {
    const char* what;
    std::vector<int> skip;
    float pelvisMass;
  } cases[] = {
      {"twelve bones, 10 kg pelvis", {}, 0},
      {"ten bones, no forearms", {5, 7}, 0},
      {"twelve bones, 1 kg pelvis under a 8 kg chest", {}, 1},
  };
  for (const Case& c : cases) {
    Restart();
    SCOPED_TRACE(c.what);
    Ground();
    Figure f = Build(Vec3(0, 0, 0), c.skip, c.pelvisMass);
    Step();
    f.bodies[0]->AddImpulse(Vec3(0, 1100, 0));
    float worstGap = 0, highest = 0, lowest = 1e9f;
    int landed = -1, rested = -1;
    for (int i = 0; i < 1000 && rested < 0; ++i) {
      Step();
      worstGap = std::max(worstGap, WorstGap(f));
      bool asleep = true;
      for (Rigidbody* rb : f.bodies) {
        float y = rb->Owner().Position().y;
        highest = std::max(highest, y);
        lowest = std::min(lowest, y);
        if (landed < 0 && highest > 5 && y < 0.5f) landed = i;
        asleep = asleep && rb->IsSleeping();
      }
      if (asleep) rested = i;
    }
    RecordProperty(std::string("worst_gap_mm_") + std::to_string(&c - cases), static_cast<int>(worstGap * 1000));
    RecordProperty(std::string("deepest_mm_") + std::to_string(&c - cases), static_cast<int>(lowest * 1000));
    for (Joint* j : f.joints) EXPECT_TRUE(j->IsConnected()) << j->Owner().Name();
    EXPECT_LT(worstGap, 0.05f) << "metres between a joint's two pivots at its worst";
    // Landing at over 20 m/s dips into the 1 m thick ground; much deeper and it would go through
    // a thinner floor.
    EXPECT_GT(lowest, -0.45f) << "deepest body origin below the ground's top";
    EXPECT_GT(highest, 5) << "the kick throws it up";
    ASSERT_GE(landed, 0) << "never came down";
    ASSERT_GE(rested, 0) << "never came to rest";
    EXPECT_LT((rested - landed) * Engine::kFixedStep, 4.0f) << "seconds from landing to rest";
    for (Rigidbody* rb : f.bodies) {
      Vec3 p = rb->Owner().Position();
      EXPECT_GT(p.y, 0) << rb->Owner().Name() << " sank into the ground";
      EXPECT_LT(p.y, 1.2f) << rb->Owner().Name() << " rests in the air";
    }
  }
}

TEST_F(Ragdolls, KickedFigurePlaysOutTheSameEveryTime) {
  // Replays and tests rely on it: the joints' order of work and the projection must not hang on
  // addresses.
  auto play = [this] {
    Restart();
    Ground();
    Figure f = Build(Vec3(0, 0, 0));
    Step();
    f.bodies[0]->AddImpulse(Vec3(300, 1100, 0));
    Step(200);
    std::vector<Vec3> out;
    for (Rigidbody* rb : f.bodies) out.push_back(rb->Owner().Position());
    return out;
  };
  std::vector<Vec3> first = play();
  std::vector<Vec3> second = play();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << kFigure[i].name;
  EXPECT_GT(first[0].x, 3) << "the slanted kick carried it sideways";
}

}  // namespace
}  // namespace rc::test
