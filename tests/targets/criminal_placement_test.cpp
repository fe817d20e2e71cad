// Criminals as the levels place them: standing still where they were put, upright, and coming
// down when what they stand on is blown away.
#include <gtest/gtest.h>

#include "platform/harness.h"
#include "platform/nav.h"
#include "platform/scene.h"
#include "targets/blast_fixture.h"

namespace rc::test {
namespace {

TEST(CriminalPlacement, EveryStageOfTheFirstWorldKeepsItsCriminalsWhereTheyStand) {
  for (int stage = 1; stage <= 7; ++stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    Harness::Options o;
    o.scene = "MainMode";
    o.setInts = {{"Progress", stage}, {"SubProgress", stage}, {"WorldNumber", 1}};
    Harness h(o);
    h.Frames(2);
    std::vector<std::pair<GameObject*, Vec3>> placed;
    // Gang members walk by design; everyone else stands where the level put them.
    for (GameObject* c : FindGameObjectsWithTag("Criminal"))
      if (!c->GetComponent<NavMeshAgent>()) placed.push_back({c, c->Position()});
    ASSERT_FALSE(placed.empty());
    h.Seconds(4);
    for (auto& [c, at] : placed) {
      EXPECT_LT(glm::distance(c->Position(), at), 0.05f) << c->Name() << " standing at height " << at.y;
      EXPECT_GT(c->Up().y, 0.999f) << c->Name();
    }
  }
}

class CriminalFloor : public BlastFixture {};

TEST_F(CriminalFloor, ACriminalWhoseFloorGoesComesDownUpright) {
  Harness& h = Arena(R"({"name": "Roof", "position": [0, 4.5, 0], "scale": [4, 1, 4],
                          "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]},
                         {"template": "Criminal", "name": "Target", "position": [0, 5, 0]})");
  h.Seconds(1);
  EXPECT_NEAR(h.Find("Target")->Position().y, 5, 0.05f);
  h.Find("Roof")->SetActive(false);
  h.Seconds(2);
  EXPECT_NEAR(h.Find("Target")->Position().y, 0, 0.1f);
  EXPECT_GT(h.Find("Target")->Up().y, 0.999f);
}

}  // namespace
}  // namespace rc::test
