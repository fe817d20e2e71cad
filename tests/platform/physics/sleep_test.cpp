// A body at rest is never left hanging asleep when what held it up goes.
#include <string>

#include "physics_fixture.h"

namespace rc::test {
namespace {

class Sleeping : public PhysicsTest {};

TEST_F(Sleeping, ABlockLeftWithoutSupportFalls) {
  struct Case {
    const char* what;
    bool remove;      // the block underneath is removed; otherwise it is shot sideways
    float sideSpeed;  // metres per second
  } cases[] = {
      {"support removed", true, 0},
      {"support shot away in one step", false, 40},
      {"support slid away", false, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    Ground();
    Rigidbody* under = Block("Under", Vec3(0, 0.5f, 0));
    Rigidbody* top = Block("Top", Vec3(0, 1.5f, 0));
    Step(120);
    ASSERT_TRUE(top->IsSleeping());
    ASSERT_NEAR(top->Owner().Position().y, 1.5f, 0.05f);
    if (c.remove) {
      Destroy(&under->Owner());
    } else {
      under->SetVelocity(Vec3(c.sideSpeed, 0, 0));
    }
    Step(120);
    EXPECT_LT(top->Owner().Position().y, 0.6f) << "the top block hangs in the air";
  }
}

}  // namespace
}  // namespace rc::test
