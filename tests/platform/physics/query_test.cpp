// Ray casts, sphere casts and overlap queries: what they see and what they report.
#include <algorithm>
#include <random>

#include "physics_fixture.h"
#include "platform/physics/physics_module.h"

namespace rc::test {
namespace {

// Builds small scenes and checks that ray casts, sphere casts and sphere overlaps report the right
// colliders, points and distances. Tests place objects through the fixture's helpers, query
// through Physics and compare against hand-computed geometry: a default box is one unit wide and
// the ground's top lies at y = 0. Where a test queries without a Step first, it is checking that
// the change shows up at once. The last test has no hand-computed answers; it compares
// OverlapSphere with Bullet's own contact test over a random scene.
class Queries : public PhysicsTest {};

// The marker sits between the ray's start and the ground, so the collider hit tells whether its
// layer was skipped: the default mask goes through to y = 0, while AllLayers stops on the marker's
// top at 3 + 0.5 = 3.5.
TEST_F(Queries, DefaultRaySkipsTheIgnoreRayLayer) {
  GameObject* marker = Box("Marker", Vec3(0, 3, 0));
  marker->SetLayer(Layers::IgnoreRaycast);
  GameObject* ground = Ground();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Dir::down, Physics::Infinity, &hit));
  EXPECT_EQ(hit.collider, ground->GetComponent<BoxCollider>());
  EXPECT_NEAR(hit.point.y, 0, 1e-4f);
  EXPECT_NEAR(hit.distance, 10, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
  EXPECT_EQ(hit.rigidbody, nullptr);

  ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Dir::down, 100, &hit, Physics::AllLayers));
  EXPECT_EQ(hit.collider, marker->GetComponent<BoxCollider>());
  EXPECT_NEAR(hit.point.y, 3.5f, 1e-4f);
}

TEST_F(Queries, RayReportsNothingBeyondItsLengthOrAside) {
  Ground();
  RaycastHit hit;
  // A marker value: the three misses below must leave the caller's hit as it was, so it still
  // reads -1 afterwards.
  hit.distance = -1;
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 10, 0), Dir::down, 9.5f, &hit));
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 10, 0), Dir::up, 100, &hit));
  // A zero direction counts as a miss, not as an error.
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0), 100, &hit));
  EXPECT_EQ(hit.distance, -1);
  // The direction need not have unit length, and the hit argument may be left out. The ground is
  // 10 away, so a length of 10.5 reaches it where 9.5 above did not.
  EXPECT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -3, 0), 10.5f));
}

TEST_F(Queries, TriggersAreSeenOnlyWhileQueriesHitTriggers) {
  GameObject* zone = Box("Zone", Vec3(0, 2, 0), Vec3(2));
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  GameObject* ground = Ground();
  RaycastHit hit;
  EXPECT_TRUE(Physics::QueriesHitTriggers());
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Dir::down, 100, &hit));
  EXPECT_EQ(hit.collider, zone->GetComponent<BoxCollider>());
  // The ball spans y from -0.2 to 1.2. The zone's underside is at 1 and the ground's top at 0,
  // each 0.5 from the centre and within the radius of 0.7, so both are touched.
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0.5f, 0), 0.7f).size(), 2u);

  Physics::SetQueriesHitTriggers(false);
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Dir::down, 100, &hit));
  EXPECT_EQ(hit.collider, ground->GetComponent<BoxCollider>());
  auto found = Physics::OverlapSphere(Vec3(0, 0.5f, 0), 0.7f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], ground->GetComponent<BoxCollider>());
}

TEST_F(Queries, OverlapFindsEachColliderOnceInCreationOrder) {
  GameObject* wall = Box("Wall", Vec3(3, 0, 0));
  GameObject* car = CreateObject("Car");
  car->SetPosition(Vec3(-2, 0, 0));
  auto* rb = car->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  auto* cabin = car->AddComponent<BoxCollider>();
  auto* wheel = car->AddComponent<SphereCollider>();
  wheel->SetCenter(Vec3(0, -1, 0));
  Box("FarAway", Vec3(30, 0, 0));
  GameObject* hidden = Box("OtherLayer", Vec3(0, 2, 0));
  hidden->SetLayer(5);
  Step();

  // The mask leaves out layer 5, and FarAway begins at x = 29.5, out of reach. That leaves the
  // wall and the car's two colliders, reported one by one and not merged into their shared body.
  auto found = Physics::OverlapSphere(Vec3(0, 0, 0), 4, ~(1 << 5));
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0], wall->GetComponent<BoxCollider>());
  EXPECT_EQ(found[1], cabin);
  EXPECT_EQ(found[2], wheel);
  EXPECT_EQ(found[1]->AttachedRigidbody(), rb);
  EXPECT_EQ(found[2]->AttachedRigidbody(), rb);

  // This overload fills a vector the caller passes in, here one with stale entries, and returns
  // the count. Without a mask the layer 5 box is found too: 3 + 1 = 4, and as the last one created
  // it comes last.
  std::vector<Collider*> reused{nullptr, nullptr};
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0, 0), 4, reused), 4);
  EXPECT_EQ(reused.back(), hidden->GetComponent<BoxCollider>());
  EXPECT_TRUE(Physics::OverlapSphere(Vec3(0, 50, 0), 4).empty());
}

TEST_F(Queries, OverlapSeesCollidersCreatedThisFrameAndNotDisabledOnes) {
  GameObject* fresh = Box("Fresh", Vec3(0, 0, 0));
  // No Step comes between creating, querying, disabling and querying again, so both changes must
  // reach the queries at once.
  ASSERT_EQ(Physics::OverlapSphere(Vec3(0, 0, 0), 1).size(), 1u);
  fresh->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_TRUE(Physics::OverlapSphere(Vec3(0, 0, 0), 1).empty());
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 5, 0), Dir::down, 10));
}

TEST_F(Queries, SphereCastTouchesWhatARayWouldMiss) {
  GameObject* ground = Ground();
  GameObject* pole = Box("Pole", Vec3(0.8f, 2, 0), Vec3(0.2f, 4, 0.2f));
  RaycastHit hit;
  // The pole spans x from 0.7 to 0.9, so a ray along x = 0 passes it while a ball of radius 1
  // touches its front edge at z = -0.1. The centre is then sqrt(1 - 0.49), about 0.71, short of
  // that edge, giving a distance of about 4.19.
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 3, -5), Dir::forward, 10, &hit));
  ASSERT_TRUE(Physics::SphereCast(Vec3(0, 3, -5), 1, Dir::forward, 10, &hit));
  EXPECT_EQ(hit.collider, pole->GetComponent<BoxCollider>());
  EXPECT_NEAR(hit.point.z, -0.1f, 0.05f);
  EXPECT_LT(hit.distance, 5);

  // The distance is measured along the path of the ball's centre: it stops at y = 0.5, after 5 -
  // 0.5 = 4.5. A cast of length 4 therefore ends above the ground.
  ASSERT_TRUE(Physics::SphereCast(Vec3(-5, 5, 0), 0.5f, Dir::down, 10, &hit));
  EXPECT_EQ(hit.collider, ground->GetComponent<BoxCollider>());
  EXPECT_NEAR(hit.distance, 4.5f, 0.05f);
  EXPECT_NEAR(hit.point.y, 0, 0.05f);
  EXPECT_FALSE(Physics::SphereCast(Vec3(-5, 5, 0), 0.5f, Dir::down, 4, &hit));

  // A ball cast from inside a body (a figure feeling for the ground under itself) looks past it.
  GameObject* figure = CreateObject("Figure");
  figure->SetPosition(Vec3(6, 0, 0));
  figure->AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* body = figure->AddComponent<CapsuleCollider>();
  body->SetHeight(3.6f);
  body->SetRadius(0.7f);
  body->SetCenter(Vec3(0, 1.8f, 0));
  Step();
  // The capsule reaches from y = 0 to 3.6 and the ball starts inside its top. Hitting the ground
  // means the centre travels 3.2 - 0.4 = 2.8; reporting the capsule would give a hit at the start.
  ASSERT_TRUE(Physics::SphereCast(Vec3(6, 3.2f, 0), 0.4f, Dir::down, 10, &hit));
  EXPECT_EQ(hit.collider, ground->GetComponent<BoxCollider>());
  EXPECT_NEAR(hit.distance, 2.8f, 0.05f);
}

TEST_F(Queries, ShapesFollowScaleAndRunTimeRadius) {
  GameObject* hostage = CreateObject("Hostage");
  auto* cap = hostage->AddComponent<CapsuleCollider>();
  GameObject* crate = Box("Crate", Vec3(0, 0, 10));
  crate->SetLocalScale(Vec3(2));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(5, 0, 0), Dir::left, 10, &hit));
  EXPECT_NEAR(hit.point.x, 0.5f, 5e-3f);
  // A new radius needs no Step: the next ray already meets the surface at 1.5 and not at 0.5.
  cap->SetRadius(cap->Radius() + 1);
  EXPECT_FLOAT_EQ(cap->Radius(), 1.5f);
  ASSERT_TRUE(Physics::Raycast(Vec3(5, 0, 0), Dir::left, 10, &hit));
  EXPECT_NEAR(hit.point.x, 1.5f, 5e-3f);
  // The crate's scale of 2 was set before any query or step, so its half width is 1. After scaling
  // to 4 and a Step it is 2.
  ASSERT_TRUE(Physics::Raycast(Vec3(5, 0, 10), Dir::left, 10, &hit));
  EXPECT_NEAR(hit.point.x, 1, 1e-3f);
  // A scale change at run time reaches the shape at the next step.
  crate->SetLocalScale(Vec3(4));
  Step();
  ASSERT_TRUE(Physics::Raycast(Vec3(5, 0, 10), Dir::left, 10, &hit));
  EXPECT_NEAR(hit.point.x, 2, 1e-3f);
}

// The overlap measures boxes, balls and capsules itself rather than through Bullet's general
// contact test; over a jumble of every kind of collider, turned, scaled, off-centre and on
// bodies of several, both must find the same ones.
TEST_F(Queries, OverlapFindsWhatBulletsContactTestFinds) {
  // A fixed seed lets a failure be repeated with the same build.
  std::mt19937 rng(7);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto somewhere = [&](float r) { return Vec3(uniform(-r, r), uniform(-r, r), uniform(-r, r)); };
  auto turned = [&](GameObject* o) {
    o->SetEulerAngles(Vec3(uniform(0, 360), uniform(0, 360), uniform(0, 360)));
    return o;
  };
  // Kind 0 is a box, 1 a ball, and 2 to 4 are capsules along axis 0, 1 or 2. The height can come
  // out below twice the radius, so stubby capsules are compared as well.
  auto addShape = [&](GameObject* o, int kind) {
    if (kind == 0) {
      o->AddComponent<BoxCollider>()->SetSize(Vec3(uniform(0.05f, 3), uniform(0.05f, 3), uniform(0.05f, 3)));
    } else if (kind == 1) {
      o->AddComponent<SphereCollider>()->SetRadius(uniform(0.1f, 1.5f));
    } else {
      auto* cap = o->AddComponent<CapsuleCollider>();
      cap->SetDirection(kind - 2);
      cap->SetRadius(uniform(0.1f, 0.8f));
      cap->SetHeight(uniform(0.2f, 3));
    }
  };
  for (int i = 0; i < 80; ++i) {
    GameObject* o = turned(CreateObject("Piece"));
    o->SetPosition(somewhere(6));
    // Every fourth piece is scaled unevenly. As 4 and 5 share no factor, each of the five kinds
    // gets scaled: 80 / 20 = 4 pieces of each.
    if (i % 4 == 0) o->SetLocalScale(Vec3(uniform(0.5f, 2), uniform(0.5f, 2), uniform(0.5f, 2)));
    addShape(o, i % 5);
  }
  for (int i = 0; i < 12; ++i) {
    GameObject* car = turned(CreateObject("Car"));
    car->SetPosition(somewhere(6));
    auto* rb = car->AddComponent<Rigidbody>();
    // Kinematic, so gravity and contacts do not move the car during the Step below.
    rb->SetIsKinematic(true);
    auto* cabin = car->AddComponent<BoxCollider>();
    cabin->SetCenter(somewhere(0.5f));
    for (int k = 0; k < 3; ++k) {
      GameObject* part = turned(CreateObject("Part"));
      part->SetParent(car, false);
      part->SetLocalPosition(somewhere(1.5f));
      addShape(part, (i + k) % 5);
    }
  }
  // Scale changes reach the shapes at a step, so one must run before the comparison.
  Step();

  PhysicsModule& module = PhysicsModule::Current();
  // Collects the collider behind each contact point Bullet reports. The probe may be on either
  // side of a pair, so the other side is picked by comparing with it, and that side's index tells
  // apart the colliders of one body. Points further apart than kTouch are dropped, since Bullet
  // also reports near misses.
  struct Reference : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    PhysicsModule* module = nullptr;
    std::vector<Collider*> found;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      const bool firstIsProbe = w0->getCollisionObject() == probe;
      if (cp.getDistance() <= physics_detail::kTouch)
        if (Collider* c = module->ColliderOf((firstIsProbe ? w1 : w0)->getCollisionObject(),
                                             firstIsProbe ? index1 : index0))
          found.push_back(c);
      return 0;
    }
  };
  // Bullet can report several points for one collider and in its own order, so both lists are
  // sorted by address and stripped of repeats before they are compared.
  auto sorted = [](std::vector<Collider*> v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
  };
  int touching = 0;
  for (int q = 0; q < 400; ++q) {
    const Vec3 centre = somewhere(7);
    const float radius = uniform(0.05f, 3);
    btSphereShape ball(radius);
    // The probe is handed to contactTest without being added to the world, so OverlapSphere cannot
    // find it.
    btCollisionObject probe;
    probe.setCollisionShape(&ball);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(centre.x, centre.y, centre.z)));
    Reference ref;
    ref.probe = &probe;
    ref.module = &module;
    module.World().contactTest(&probe, ref);
    const std::vector<Collider*> expected = sorted(ref.found);
    touching += static_cast<int>(expected.size());
    ASSERT_EQ(sorted(Physics::OverlapSphere(centre, radius, Physics::AllLayers)), expected)
        << "ball of " << radius << " at " << centre.x << ", " << centre.y << ", " << centre.z;
  }
  // Two empty lists would also match, so the 400 balls must touch more than one collider each on
  // average.
  EXPECT_GT(touching, 400) << "the jumble must be dense enough for the comparison to mean something";
}

}  // namespace
}  // namespace rc::test
