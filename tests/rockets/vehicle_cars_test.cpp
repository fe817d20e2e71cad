// Bank cars: the spawner's rhythm, driving along the road, and what a wreck leaves behind. The
// cars, wrecks and coin drops are the game's own templates, so a broken template fails here too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "level/GameManager.h"
#include "platform/content.h"
#include "platform/harness.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "rockets/ExplosionZone.h"
#include "rockets/JustDrive.h"
#include "rockets/KillCar.h"
#include "rockets/SpawnCars.h"
#include "shop/UpGradeManager.h"

namespace rc {
namespace {

// Runs car templates inside a Harness frame by frame and checks what remains in the scene. SetUp
// gives each test its own harness, a ground slab and fixed blast figures in UpGradeManager's
// statics. A test places cars or a spawner, steps h, then looks the results up again by name or
// tag, because wrecking removes the car and leaves new objects under other names. BankCarsHit is
// compared with absolute totals and SetUp does not reset it, so it has to be zero when a test
// begins.
class VehicleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h = std::make_unique<Harness>();
    GameObject* ground = CreateObject("Ground");
    // For a unit box scaled to height 1, a centre at -0.5 puts the top face at y = 0, the height
    // the tests place cars at.
    ground->SetPosition({0, -0.5f, 0});
    ground->SetLocalScale({400, 1, 400});
    ground->AddComponent<BoxCollider>();
    // The blasts read the published upgrades; these are a fresh install's.
    UpGradeManager::BlastRadius = 12;
    UpGradeManager::BlastPower = 1100;
  }

  // The returned pointer does not keep the car alive. A test that asks about the car after
  // wrecking it must copy its position or take a SelfRef first.
  GameObject* PlaceCar(const std::string& tmpl, Vec3 at, float yaw = 0) {
    return Instantiate(LoadTemplate(tmpl), at, FromEuler({0, yaw, 0}));
  }
  // Only sets the zone down; the caller steps the harness to let it act. The position is set
  // before the component is added, so the zone never exists at another place.
  GameObject* Blast(Vec3 at) {
    GameObject* b = CreateObject("Blast");
    b->SetPosition(at);
    b->AddComponent<ExplosionZone>();
    return b;
  }
  static std::vector<GameObject*> Named(const std::string& name) {
    std::vector<GameObject*> out;
    Engine::Current().VisitObjects([&](GameObject& o) {
      // Objects already marked for removal are passed over, so a count taken right after a Destroy
      // is not inflated.
      if (o.Name() == name && !o.IsRemovalPending()) out.push_back(&o);
      return true;
    });
    return out;
  }
  // Wrecks carry the "Car" tag too, so the tag alone would count them; Used tells them apart.
  static int LiveCars() {
    int n = 0;
    for (GameObject* o : FindGameObjectsWithTag("Car")) {
      auto* k = o->GetComponent<KillCar>();
      if (k && !k->Used) ++n;
    }
    return n;
  }

  std::unique_ptr<Harness> h;
};

TEST_F(VehicleTest, SpawnerSendsOneCarAtOnceTheNextAfterTwoSecondsThenEveryTwoToThreeAndAHalf) {
  GameObject* spawner = CreateObject("Spawner");
  spawner->SetPosition({-40, 0, 5});
  spawner->SetRotation(FromEuler({0, 270, 0}));
  auto* s = spawner->AddComponent<SpawnCars>();
  s->BankCar = TemplateRef{LoadTemplate("CarRed")};

  std::vector<double> spawnTimes;
  int seen = 0;
  for (int i = 0; i < 60 * 30; ++i) {
    h->Frame();
    int now = static_cast<int>(FindGameObjectsWithTag("Car").size());
    // Relies on spawned cars staying in the scene, since a removed one would hide a new arrival.
    // Two cars in one frame would record the same time twice and fail the minimum gap below.
    for (; seen < now; ++seen) spawnTimes.push_back(Time::Now());
  }
  // In 30 seconds at 60 frames a second, even the longest waits of 3.5 put cars at 0, 2, 5.5 and
  // so on, with the ninth at 26.5.
  ASSERT_GE(spawnTimes.size(), 9u);
  EXPECT_LE(spawnTimes[0], 2 * Harness::kFrameSeconds);
  // Times are sampled once per frame, hence the slack of two frames.
  EXPECT_NEAR(spawnTimes[1] - spawnTimes[0], 2.0, 2 * Harness::kFrameSeconds);
  bool varied = false;
  for (size_t i = 2; i < spawnTimes.size(); ++i) {
    double gap = spawnTimes[i] - spawnTimes[i - 1];
    EXPECT_GE(gap, SpawnCars::kMinWait - 2 * Harness::kFrameSeconds) << "car " << i;
    EXPECT_LE(gap, SpawnCars::kMaxWait + 2 * Harness::kFrameSeconds) << "car " << i;
    // Compares each gap with the first drawn one: 2.4 and then 3.1 differ by 0.7, which counts as
    // varied.
    if (std::abs(gap - spawnTimes[2] + spawnTimes[1]) > 0.1) varied = true;
  }
  EXPECT_TRUE(varied) << "the wait is drawn afresh after every car";
  EXPECT_GE(s->WaitTime, SpawnCars::kMinWait);
  EXPECT_LE(s->WaitTime, SpawnCars::kMaxWait);
}

TEST_F(VehicleTest, CarsLeaveTheSpawnerFacingItsWayAndDriveAlongTheirOwnBack) {
  struct Case {
    float yaw;
    Vec3 heading;  // world direction of travel
  };
  // Travel is opposite to the spawner's forward: yaw 90 turns forward to +x, so the car heads for
  // -x.
  const Case cases[] = {{0, {0, 0, -1}}, {90, {-1, 0, 0}}, {270, {1, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("yaw " + std::to_string(c.yaw));
    GameObject* spawner = CreateObject("Spawner");
    spawner->SetPosition({3, 0, 7});
    spawner->SetRotation(FromEuler({0, c.yaw, 0}));
    auto* s = spawner->AddComponent<SpawnCars>();
    s->BankCar = TemplateRef{LoadTemplate("CarBlue")};
    s->WaitTime = 1000;  // one car is enough
    h->Frame();
    std::vector<GameObject*> cars = Named("CarBlue");
    ASSERT_EQ(cars.size(), 1u);
    GameObject* car = cars[0];
    EXPECT_LT(glm::length(car->Position() - Vec3(3, 0, 7)), 1.0f);
    float speed = car->GetComponent<JustDrive>()->speed;
    Vec3 start = car->Position();
    h->Seconds(1.0f);
    Vec3 moved = car->Position() - start;
    EXPECT_NEAR(glm::dot(moved, c.heading), speed * 1.0f, speed * 0.05f);
    // Taking away the part along the heading leaves only the drift sideways or up and down.
    EXPECT_NEAR(glm::length(moved - c.heading * glm::dot(moved, c.heading)), 0.0f, 0.01f) << "straight on";
    // Clears both so that the next case finds exactly one CarBlue.
    Destroy(spawner);
    Destroy(car);
    h->Frame();
  }
}

TEST_F(VehicleTest, ADeadCarStaysWhereItIs) {
  // The live car beside it shows that half a second is long enough to see a car drive.
  GameObject* live = PlaceCar("CarGreen", {-20, 0, 0});
  GameObject* dead = PlaceCar("CarGreen", {20, 0, 0});
  h->Frame();
  // Set directly rather than through KillThisCar, so the car itself stays to be measured.
  dead->GetComponent<KillCar>()->Dead = true;
  Vec3 liveAt = live->Position(), deadAt = dead->Position();
  h->Seconds(0.5f);
  EXPECT_GT(glm::length(live->Position() - liveAt), 1.0f) << "a live car drives on";
  EXPECT_EQ(dead->Position(), deadAt);
}

TEST_F(VehicleTest, TwoBlastsInOneFrameWreckTheCarOnceAndLeaveOneWreckAndOneCoinDrop) {
  GameObject* car = PlaceCar("CarRed", {0, 0, 0}, 270);
  // A parked car stays within both blasts' radius of 12 and keeps carAt valid for the distance
  // checks.
  car->GetComponent<JustDrive>()->speed = 0;
  h->Frame();
  Ref<GameObject> carRef = car->SelfRef();
  Vec3 carAt = car->Position();

  Blast({-2, 0.5f, 0});
  Blast({2, 0.5f, 0});
  h->Frame();

  EXPECT_EQ(GameManager::BankCarsHit, 1);
  EXPECT_FALSE(carRef) << "the car is removed at the end of the frame it was wrecked in";
  std::vector<GameObject*> wrecks = Named("CarWreck");
  std::vector<GameObject*> drops = Named("CarCoins");
  ASSERT_EQ(wrecks.size(), 1u);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_LT(glm::length(wrecks[0]->Position() - carAt), 0.5f);
  // The car faced yaw 270 and the wreck template lies at yaw 90: half a turn apart, so even
  // after a frame of being thrown the wreck is plainly nearer its template's rotation.
  Quat wreckTurn = LoadTemplate("CarWreck")->Root().rotation;
  // The absolute value is needed because a quaternion and its negative are the same turn. 0.9
  // allows about 52 degrees of difference; half a turn would give 0.
  EXPECT_GT(std::abs(glm::dot(wrecks[0]->Rotation(), wreckTurn)), 0.9f)
      << "the wreck keeps its template's rotation, not the car's";
  EXPECT_LT(glm::length(drops[0]->Position() - carAt), 0.5f);

  // The wreck is marked used, so a later blast pushes it without paying for it again.
  auto* wreckKill = wrecks[0]->GetComponent<KillCar>();
  ASSERT_NE(wreckKill, nullptr);
  EXPECT_TRUE(wreckKill->Used);
  EXPECT_TRUE(wrecks[0]->CompareTag("Car"));
  Blast({0, 0.5f, 0});
  h->Frames(3);
  EXPECT_EQ(GameManager::BankCarsHit, 1);
  EXPECT_EQ(Named("CarWreck").size(), 1u);
}

TEST_F(VehicleTest, AWreckedCarsPushThrowsItsWreckAndTheCoinsFlyApart) {
  GameObject* car = PlaceCar("CarYellow", {10, 0, 10});
  car->GetComponent<JustDrive>()->speed = 0;
  h->Frame();
  // Fetched before the kill, while the car still exists to be asked.
  GameObject* point = car->GetComponent<KillCar>()->ExplodePoint.Get();
  ASSERT_NE(point, nullptr);
  EXPECT_FALSE(point->ActiveSelf()) << "the push waits for the wreck";
  Ref<GameObject> pointRef = point->SelfRef();

  car->GetComponent<KillCar>()->KillThisCar();
  car->GetComponent<KillCar>()->KillThisCar();  // a second call from another path pays nothing
  EXPECT_EQ(GameManager::BankCarsHit, 1);
  EXPECT_EQ(point->Parent(), nullptr) << "the explode point outlives the car";
  EXPECT_TRUE(point->ActiveSelf());
  h->Frame();
  ASSERT_EQ(Named("CarWreck").size(), 1u);
  GameObject* wreck = Named("CarWreck")[0];
  ASSERT_EQ(Named("CarCoins").size(), 1u);
  GameObject* drop = Named("CarCoins")[0];
  std::vector<GameObject*> coins;
  std::vector<Vec3> coinsAt;
  for (auto& c : drop->Children())
    if (c->CompareTag("Rubble")) {
      coins.push_back(c.get());
      // Starting places are taken one frame after the kill, so only movement from here on counts.
      coinsAt.push_back(c->Position());
    }
  // Also keeps the average below from dividing by zero.
  ASSERT_FALSE(coins.empty());
  float wreckY = wreck->Position().y;

  h->Seconds(0.3f);
  EXPECT_FALSE(pointRef) << "the wreck push goes after its one look around";
  EXPECT_GT(wreck->Position().y, wreckY + 0.05f) << "thrown up by the car's own push";
  ASSERT_EQ(Named("CarCoins").size(), 1u) << "the drop stays when its push has gone";
  float spread = 0;
  for (size_t i = 0; i < coins.size(); ++i) spread += glm::length(coins[i]->Position() - coinsAt[i]);
  // The mean distance per coin: ten coins moving 8 units in total give 0.8 and pass.
  EXPECT_GT(spread / coinsAt.size(), 0.5f) << "the coin push throws the coins";
}

TEST_F(VehicleTest, BankCarsHitCountsEveryWreckedCar) {
  // The cars stand 30 apart, beyond the blast radius of 12, so each blast reaches only its own
  // car.
  const Vec3 spots[] = {{-30, 0, 0}, {0, 0, 0}, {30, 0, 0}};
  for (Vec3 p : spots) PlaceCar("CarBlue", p)->GetComponent<JustDrive>()->speed = 0;
  h->Frame();
  EXPECT_EQ(LiveCars(), 3);
  for (Vec3 p : spots) {
    Blast(p + Vec3(0, 0.5f, 1));
    h->Frames(2);
  }
  EXPECT_EQ(GameManager::BankCarsHit, 3);
  EXPECT_EQ(LiveCars(), 0);
  EXPECT_EQ(Named("CarWreck").size(), 3u);
}

}  // namespace
}  // namespace rc
