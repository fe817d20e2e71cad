// What breaking buildings costs: copying block clusters into the scene, one blast's overlap
// query, and a whole street of building sections broken in one frame, with what the following
// seconds of flying and settling blocks cost per physics step against a raw Bullet world in the
// same state.
//
// The street is the game's own section templates, `floors` high and `buildings` long. One frame
// breaks every section (each spawns its walls and rubble); the next frame runs the pieces' first
// frame (painting, the pushes that throw them). From there the engine runs frame by frame (one
// fixed step each, with every component and the placement sync), and a raw btDiscreteDynamicsWorld
// cloned body for body from the engine's world (same shapes, masses, placements, velocities,
// damping, friction and sleeping state) runs the same number of bare steps. The ratio is the cost
// of the game and engine around Bullet.
//
// The last line printed is "destruction step vs raw Bullet: X.XX", the worst engine / raw ratio
// over the street sizes (each side's best of its runs, to damp a noisy machine).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/content.h"
#include "platform/engine.h"
#include "platform/harness.h"
#include "platform/physics.h"
#include "platform/physics/physics_module.h"
#include "platform/scene.h"
#include "rockets/PassBitBlockColor.h"
#include "run_benchmarks.h"
#include "shop/UpGradeManager.h"

namespace {

constexpr float kStep = rc::Engine::kFixedStep;
constexpr int kFollowSteps = 200;  // four seconds of flying and settling blocks
constexpr int kFloors = 3;
constexpr int kRuns = 3;
const char* const kPaints[] = {"Coral", "Teal", "Sun", "Lilac", "Mint", "Cream"};

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

struct Figures {
  double bestEngineStep = 1e30, bestRawStep = 1e30, bestBreakFrame = 1e30;
  int bodies = 0, awakeEngine = 0, awakeRaw = 0;
};
std::map<int, Figures> g_figures;

// ---------------------------------------------------------------- spawning and one blast

// A cluster of eight loose blocks, as a broken section spawns at each of its points.
const char* kClusterJson = R"({"name": "Cluster", "children": [
  {"name": "B0", "tag": "BitBlocks", "position": [0, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
  {"name": "B1", "tag": "BitBlocks", "position": [1.05, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
  {"name": "B2", "tag": "BitBlocks", "position": [0, 0, 1.05], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
  {"name": "B3", "tag": "BitBlocks", "position": [1.05, 0, 1.05], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
  {"name": "B4", "tag": "BitBlocks", "position": [0, 1.05, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
  {"name": "B5", "tag": "BitBlocks", "position": [1.05, 1.05, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
  {"name": "B6", "tag": "BitBlocks", "position": [0, 1.05, 1.05], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
  {"name": "B7", "tag": "BitBlocks", "position": [1.05, 1.05, 1.05], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]}
]})";

void Ground() {
  rc::GameObject* ground = rc::CreateObject("Ground");
  ground->SetPosition(rc::Vec3(0, -0.5f, 0));
  ground->AddComponent<rc::BoxCollider>()->SetSize(rc::Vec3(400, 1, 400));
}

// Copies `clusters` clusters (eight blocks each) in a grid and runs the frame that puts their
// bodies into the world; the time is per block.
void BM_SpawnClusters(benchmark::State& state) {
  const int clusters = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto h = std::make_unique<rc::Harness>();
    Ground();
    h->engine().Content().AddTemplate("Cluster", kClusterJson);
    const rc::Template* t = rc::LoadTemplate("Cluster");
    int side = 1;
    while (side * side < clusters) ++side;
    state.ResumeTiming();
    for (int i = 0; i < clusters; ++i) {
      rc::Vec3 at((i % side) * 3.0f, 0.6f, (i / side) * 3.0f);
      benchmark::DoNotOptimize(rc::Instantiate(t, at, rc::Identity()));
    }
    h->engine().Frame(kStep);
    state.PauseTiming();
    if (rc::PhysicsModule::Current().BodyCount() != clusters * 8) state.SkipWithError("bodies missing");
    h.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * clusters * 8);
}
BENCHMARK(BM_SpawnClusters)->Arg(25)->Arg(100)->Arg(250)->Unit(benchmark::kMillisecond);

// One blast among `n` settled blocks: the overlap query of the blast's radius, then a push on
// every block found, as the rocket blast does on its first frame.
void BM_BlastQuery(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  rc::Harness h;
  Ground();
  int side = 1;
  while (side * side * 4 < n) ++side;
  for (int i = 0; i < n; ++i) {
    int column = i / 4, level = i % 4;
    rc::GameObject* o = rc::CreateObject("Block");
    o->SetTag("BitBlocks");
    o->SetPosition(
        rc::Vec3((column % side) * 1.2f - side * 0.6f, 0.5f + level * 1.02f, (column / side) * 1.2f - side * 0.6f));
    o->AddComponent<rc::BoxCollider>();
    o->AddComponent<rc::Rigidbody>();
  }
  for (int i = 0; i < 50; ++i) h.engine().Frame(kStep);
  std::vector<rc::Collider*> found;
  size_t hits = 0;
  for (auto _ : state) {
    rc::Physics::OverlapSphere(rc::Vec3(0, 0.5f, 0), 15, found);
    for (rc::Collider* c : found) {
      if (!c->Owner().CompareTag("BitBlocks")) continue;
      if (auto* rb = c->Owner().GetComponent<rc::Rigidbody>()) rb->AddExplosionForce(1250, rc::Vec3(0, 0.5f, 0), 15, 3);
    }
    hits = found.size();
  }
  state.counters["colliders_found"] = static_cast<double>(hits);
}
BENCHMARK(BM_BlastQuery)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- the street in the game

struct Street {
  rc::Harness harness;
  std::vector<rc::PassBitBlockColor*> sections;

  explicit Street(int buildings) {
    rc::GameObject* ground = rc::CreateObject("Ground");
    ground->SetPosition(rc::Vec3(0, -0.5f, 0));
    ground->AddComponent<rc::BoxCollider>()->SetSize(rc::Vec3(2000, 1, 400));
    for (int b = 0; b < buildings; ++b)
      for (int f = 0; f < kFloors; ++f) {
        std::string name = std::string("SectionFloor") + kPaints[(b + f) % 6];
        rc::GameObject* s = rc::Instantiate(rc::LoadTemplate(name), rc::Vec3(b * 8.0f, f * 3.0f, 0), rc::Identity());
        sections.push_back(s->GetComponent<rc::PassBitBlockColor>());
      }
    harness.engine().Frame(0);  // the sections' first frame
  }
  /// Breaks every section in one frame and runs the pieces' first frame; returns the CPU
  /// seconds of both frames.
  double BreakAll() {
    double t0 = ThreadSeconds();
    for (rc::PassBitBlockColor* s : sections) s->ExplodeThisPart();
    harness.engine().Frame(kStep);
    harness.engine().Frame(kStep);
    return ThreadSeconds() - t0;
  }
  void Step() { harness.engine().Frame(kStep); }
  int Awake() const { return rc::PhysicsModule::Current().AwakeBodyCount(); }
};

// ---------------------------------------------------------------- the same bodies, bare

struct RawClone {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btCollisionObject>> statics;

  // Shapes are shared with the engine's world, which outlives this clone and never changes them.
  explicit RawClone(btDiscreteDynamicsWorld& from) {
    world.setGravity(from.getGravity());
    world.setForceUpdateAllAabbs(false);
    world.getSolverInfo().m_numIterations = from.getSolverInfo().m_numIterations;
    world.getDispatchInfo().m_useContinuous = from.getDispatchInfo().m_useContinuous;
    for (int i = 0; i < from.getNumCollisionObjects(); ++i) {
      btCollisionObject* any = from.getCollisionObjectArray()[i];
      btRigidBody* src = btRigidBody::upcast(any);
      if (!src) {
        // The ground and other static shapes.
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(any->getCollisionShape());
        o->setWorldTransform(any->getWorldTransform());
        o->setFriction(any->getFriction());
        o->setRestitution(any->getRestitution());
        o->setRollingFriction(any->getRollingFriction());
        o->setCollisionFlags(any->getCollisionFlags());
        world.addCollisionObject(o.get());
        statics.push_back(std::move(o));
        continue;
      }
      float mass = src->getInvMass() > 0 ? 1.0f / src->getInvMass() : 0.0f;
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, src->getCollisionShape(), src->getLocalInertia());
      info.m_startWorldTransform = src->getWorldTransform();
      info.m_friction = src->getFriction();
      info.m_restitution = src->getRestitution();
      info.m_rollingFriction = src->getRollingFriction();
      info.m_linearDamping = src->getLinearDamping();
      info.m_angularDamping = src->getAngularDamping();
      info.m_linearSleepingThreshold = src->getLinearSleepingThreshold();
      info.m_angularSleepingThreshold = src->getAngularSleepingThreshold();
      auto rb = std::make_unique<btRigidBody>(info);
      rb->setCollisionFlags(src->getCollisionFlags());
      rb->setLinearFactor(src->getLinearFactor());
      rb->setAngularFactor(src->getAngularFactor());
      rb->setLinearVelocity(src->getLinearVelocity());
      rb->setAngularVelocity(src->getAngularVelocity());
      rb->setGravity(src->getGravity());
      rb->setFlags(src->getFlags());
      rb->forceActivationState(src->getActivationState());
      rb->setDeactivationTime(src->getDeactivationTime());
      world.addRigidBody(rb.get());
      bodies.push_back(std::move(rb));
    }
  }
  ~RawClone() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
  }
  void Step() { world.stepSimulation(kStep, 0, kStep); }
  int Awake() const {
    int n = 0;
    for (auto& b : bodies) n += (!b->isStaticOrKinematicObject() && b->isActive()) ? 1 : 0;
    return n;
  }
};

template <class World>
double Follow(World& w) {
  double t0 = ThreadSeconds();
  for (int i = 0; i < kFollowSteps; ++i) w.Step();
  return (ThreadSeconds() - t0) / kFollowSteps;
}

// Engine and raw take turns within each run, so that a busy spell on the shared machine hits
// both alike; each side keeps its best run.
void BM_BreakStreet(benchmark::State& state) {
  const int buildings = static_cast<int>(state.range(0));
  Figures f;
  for (auto _ : state) {
    for (int run = 0; run < kRuns; ++run) {
      rc::UpGradeManager::BlastRadius = 15;
      rc::UpGradeManager::BlastPower = 1250;
      Street street(buildings);
      f.bestBreakFrame = std::min(f.bestBreakFrame, street.BreakAll());
      RawClone raw(rc::PhysicsModule::Current().World());
      f.bodies = static_cast<int>(raw.bodies.size());
      f.bestRawStep = std::min(f.bestRawStep, Follow(raw));
      f.bestEngineStep = std::min(f.bestEngineStep, Follow(street));
      f.awakeEngine = street.Awake();
      f.awakeRaw = raw.Awake();
    }
  }
  g_figures[buildings] = f;
  state.counters["sections"] = buildings * kFloors;
  state.counters["bodies"] = f.bodies;
  state.counters["break_frames_ms"] = f.bestBreakFrame * 1e3;
  state.counters["raw_ms_per_step"] = f.bestRawStep * 1e3;
  state.counters["engine_ms_per_step"] = f.bestEngineStep * 1e3;
  state.counters["ratio"] = f.bestEngineStep / f.bestRawStep;
}

BENCHMARK(BM_BreakStreet)->Arg(4)->Arg(8)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!rc::bench::RunBenchmarks(argc, argv)) return 1;

  double worst = 0;
  std::printf(
      "\nsections  bodies  break frames ms  raw ms/step  engine ms/step  ratio  awake after %.0f s raw/engine\n",
      kFollowSteps * kStep);
  for (auto& [buildings, f] : g_figures) {
    double ratio = f.bestEngineStep / f.bestRawStep;
    worst = std::max(worst, ratio);
    std::printf("%8d  %6d  %15.2f  %11.3f  %14.3f  %5.2f  %d/%d\n", buildings * kFloors, f.bodies,
                f.bestBreakFrame * 1e3, f.bestRawStep * 1e3, f.bestEngineStep * 1e3, ratio, f.awakeRaw, f.awakeEngine);
  }
  if (!g_figures.empty()) std::printf("destruction step vs raw Bullet: %.2f\n", worst);
  else std::printf("destruction step vs raw Bullet: n/a\n");
  return 0;
}
