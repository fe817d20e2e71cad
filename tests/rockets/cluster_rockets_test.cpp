// The cluster with the game's own templates: a rocket still flying after its delay lets the small
// rockets go and flies on; each small rocket flies straight, then falls, and bursts with the
// small blast on whatever it meets, a sibling included.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "level/ProgressionManager.h"
#include "platform/content.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "rockets/ExplosionZone.h"
#include "rockets/RocketController.h"
#include "rockets/ScatterRocket.h"
#include "shop/UpGradeManager.h"
#include "support/content_fixture.h"

namespace rc::test {
namespace {

class ClusterRockets : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    CopyGameContent();
  }

  Harness& Sky(bool ground) {
    const std::string objects = ground ? R"({"name": "Ground", "position": [0, -0.5, 0], "scale": [400, 1, 400],
                     "components": [{"type": "BoxCollider"}]})"
                                       : "";
    Write("scenes/First.json", "{\"objects\": [" + objects + "]}");
    Harness& h = Start("First");
    UpGradeManager::RocketSpeed = 70;
    UpGradeManager::BlastRadius = 12;
    UpGradeManager::BlastPower = 1100;
    return h;
  }

  std::vector<GameObject*> SmallRockets() {
    std::vector<GameObject*> out;
    harness_->engine().VisitObjects([&](GameObject& o) {
      if (o.GetComponent<ScatterRocket>()) out.push_back(&o);
      return true;
    });
    return out;
  }
  static int Flying(const std::vector<GameObject*>& rockets) {
    int n = 0;
    for (GameObject* r : rockets) n += r->ActiveInHierarchy() ? 1 : 0;
    return n;
  }

  /// Runs `seconds`, noting every cluster blast that starts (a blast lives a frame or two).
  void RunNotingBlasts(float seconds) {
    const int frames = static_cast<int>(seconds / Harness::kFrameSeconds + 0.5f);
    for (int i = 0; i < frames; ++i) {
      harness_->Frame();
      harness_->engine().VisitObjects([&](GameObject& o) {
        if (auto* zone = o.GetComponent<ExplosionZone>(); zone && zone->isScatterBomb && o.ActiveInHierarchy())
          blasts_[o.Id()] = Vec2(zone->radius, zone->power);  // as its first frame left it
        return true;
      });
    }
  }

  std::map<uint64_t, Vec2> blasts_;  // id -> (radius, power) of each cluster blast seen
};

TEST_F(ClusterRockets, SmallRocketsFlyStraightThenFallAndBurstWithTheSmallBlastWhileTheRocketFliesOn) {
  Harness& h = Sky(true);
  ProgressionManager::ScatterActive = true;
  const Vec3 target(0, 0, 200);
  GameObject* rocket = Instantiate(LoadTemplate("Rocket"), Vec3(0, 40, 0), Quat(1, 0, 0, 0));
  rocket->GetComponent<RocketController>()->targetPosition = target;
  h.Frame();
  ASSERT_TRUE(h.RunUntil([&] { return !SmallRockets().empty(); }, 200)) << "no cluster";
  const std::vector<GameObject*> small = SmallRockets();
  ASSERT_GE(small.size(), 2u);
  h.Frame();  // their first frame

  // Straight along each one's own forward axis at the fixed speed: no gravity yet.
  std::vector<Vec3> from, ahead;
  for (GameObject* s : small) {
    from.push_back(s->Position());
    ahead.push_back(s->Forward());
  }
  const float straight = 0.8f;
  h.Seconds(straight);
  for (size_t i = 0; i < small.size(); ++i) {
    SCOPED_TRACE(small[i]->Name());
    const Vec3 expected = from[i] + ahead[i] * (ScatterRocket::kSpeed * straight);
    EXPECT_LT(Distance(small[i]->Position(), expected), 0.25f);
  }
  // The trigger volumes did not touch at release: none burst on its siblings or the rocket.
  EXPECT_EQ(Flying(small), static_cast<int>(small.size()));
  EXPECT_TRUE(blasts_.empty());

  // Then free: gravity pulls them below the straight line.
  h.Seconds(0.6f);
  for (size_t i = 0; i < small.size(); ++i) {
    const Vec3 line = from[i] + ahead[i] * (ScatterRocket::kSpeed * (straight + 0.6f));
    EXPECT_LT(small[i]->Position().y, line.y - 0.3f) << small[i]->Name();
  }

  RunNotingBlasts(4.0f);
  EXPECT_EQ(Flying(small), 0) << "every small rocket met the ground";
  EXPECT_EQ(blasts_.size(), small.size()) << "one small blast per small rocket";
  for (auto& [id, b] : blasts_) {
    EXPECT_FLOAT_EQ(b.x, ExplosionZone::kScatterRadius);
    EXPECT_FLOAT_EQ(b.y, ExplosionZone::kScatterPower);
  }
  // The rocket flew on and burst at its target: its shallow path meets the ground with the
  // rocket's 0.9-unit volume about 4.5 units short of the point.
  EXPECT_FALSE(rocket->ActiveSelf());
  EXPECT_LT(Distance(rocket->Position(), target), 5.0f);
  EXPECT_GT(rocket->Position().z, 190.0f);
}

TEST_F(ClusterRockets, TwoSmallRocketsThatMeetBurstOnEachOther) {
  Sky(false);
  GameObject* pop = Instantiate(LoadTemplate("ScatterPop"), Vec3(0, 30, 0), Quat(1, 0, 0, 0));
  std::vector<GameObject*> small = SmallRockets();
  ASSERT_GE(small.size(), 4u);
  // Turn two opposite ones towards each other before their first frame.
  GameObject* a = small[0];
  GameObject* b = small[small.size() / 2];
  a->SetRotation(LookRotation(b->Position() - a->Position()));
  b->SetRotation(LookRotation(a->Position() - b->Position()));
  RunNotingBlasts(0.6f);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_FALSE(b->ActiveSelf());
  EXPECT_EQ(blasts_.size(), 2u);
  EXPECT_EQ(Flying(small), static_cast<int>(small.size()) - 2) << "the others fly on";
  EXPECT_TRUE(pop->ActiveSelf());
}

TEST_F(ClusterRockets, ASmallRocketThatMeetsNothingStopsAfterItsLongestFlight) {
  Harness& h = Sky(false);
  Instantiate(LoadTemplate("ScatterPop"), Vec3(0, 30, 0), Quat(1, 0, 0, 0));
  const std::vector<GameObject*> small = SmallRockets();
  h.Seconds(ScatterRocket::kMaxFlightSeconds - 0.5f);
  EXPECT_EQ(Flying(small), static_cast<int>(small.size()));
  RunNotingBlasts(1.0f);
  EXPECT_EQ(Flying(small), 0);
  EXPECT_TRUE(blasts_.empty()) << "switched off, not burst";
}

}  // namespace
}  // namespace rc::test
