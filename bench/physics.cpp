// The game's physics step against a raw Bullet world holding the same bodies.
//
// Each case drops N loose 1 x 1 x 1 blocks in stacks onto a ground slab, lets them land for one
// second, throws them with one explosion and follows the debris for two more seconds. The
// engine side runs through Engine::Frame (objects, components, placement sync); the raw side is
// a bare btDiscreteDynamicsWorld with the same bodies, the same sleeping thresholds and the same
// world settings, so the ratio is the cost of the engine around Bullet and nothing else.
//
// The last line printed is "physics overhead vs raw Bullet: X.XX", the worst engine / raw ratio
// over the block counts. Steps are timed in this thread's CPU time and each side keeps its best
// of five runs, so that other work on a shared machine does not show up as engine overhead.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/harness.h"
#include "platform/physics.h"
#include "platform/physics/physics_module.h"
#include "platform/scene.h"
#include "run_benchmarks.h"

namespace {

constexpr float kStep = rc::Engine::kFixedStep;
constexpr int kLandSteps = 50;     // one second of falling into piles
constexpr int kThrownSteps = 100;  // two seconds of flying debris
constexpr int kStackHeight = 5;
constexpr float kSpacing = 1.25f;
constexpr float kBlast = 1250;  // the rocket blast's default strength
constexpr float kUpwards = 3;
constexpr float kMaxSleepSeconds = 30;
constexpr int kSleepingSteps = 100;

struct Figures {
  double bestSecondsPerStep = 1e30;
  double bytesPerBody = 0;
  int awakeAtEnd = 0;
  double checksum = 0;
};
std::map<int, Figures> g_engine, g_raw;

struct SleepFigures {
  double secondsToSleep = 0;
  double secondsPerSleepingStep = 0;
};
SleepFigures g_engineSleep, g_rawSleep;

size_t HeapInUse() { return mallinfo2().uordblks; }

double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

std::vector<btVector3> BlockPlaces(int n) {
  int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n) / kStackHeight)));
  float half = (columns - 1) * kSpacing * 0.5f;
  std::vector<btVector3> out;
  for (int i = 0; i < n; ++i) {
    int column = i / kStackHeight, level = i % kStackHeight;
    float x = (column % columns) * kSpacing - half, z = (column / columns) * kSpacing - half;
    out.emplace_back(x, 0.55f + level * 1.05f, z);
  }
  return out;
}

float BlastRadius(int n) {
  int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n) / kStackHeight)));
  return columns * kSpacing;  // reaches every stack, weakest at the corners
}

// Rigidbody::AddExplosionForce's arithmetic, step for step, so that both worlds get the very
// same pushes and stay the same simulation (the checksums below show whether they did).
btVector3 BlastForce(const btVector3& at, float radius) {
  rc::Vec3 com(at.x(), at.y(), at.z()), centre(0);
  float falloff = 1.0f - glm::length(com - centre) / radius;
  if (falloff <= 0) return btVector3(0, 0, 0);
  rc::Vec3 dir = com - (centre - rc::Dir::up * kUpwards);
  float len = glm::length(dir);
  dir = len > 1e-6f ? dir / len : rc::Dir::up;
  rc::Vec3 f = dir * (kBlast * falloff);
  return btVector3(f.x, f.y, f.z);
}

// Sum of every body's height: equal on both sides while they simulate the same thing.
double Checksum(btDiscreteDynamicsWorld& world) {
  double sum = 0;
  for (int i = 0; i < world.getNumCollisionObjects(); ++i)
    sum += world.getCollisionObjectArray()[i]->getWorldTransform().getOrigin().y();
  return sum;
}

// ---------------------------------------------------------------- raw Bullet

struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape groundShape{btVector3(200, 0.5f, 200)};
  btBoxShape blockShape{btVector3(0.5f, 0.5f, 0.5f)};
  std::unique_ptr<btRigidBody> ground;
  std::vector<std::unique_ptr<btRigidBody>> blocks;

  explicit RawWorld(int n) {
    gDeactivationTime = rc::physics_detail::kSleepSeconds;
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    world.getSolverInfo().m_numIterations = rc::physics_detail::kContactIterations;
    world.getDispatchInfo().m_useContinuous = false;  // as the game's world
    btRigidBody::btRigidBodyConstructionInfo gi(0, nullptr, &groundShape);
    gi.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
    ground = std::make_unique<btRigidBody>(gi);
    world.addRigidBody(ground.get());
    size_t before = HeapInUse();
    btVector3 inertia;
    blockShape.calculateLocalInertia(1, inertia);
    // The game's default angular drag of 0.05 per second, as Bullet damping.
    float angularDamping = 1.0f - std::pow(1.0f - 0.05f * kStep, 1.0f / kStep);
    for (const btVector3& p : BlockPlaces(n)) {
      btRigidBody::btRigidBodyConstructionInfo bi(1, nullptr, &blockShape, inertia);
      bi.m_startWorldTransform.setOrigin(p);
      auto rb = std::make_unique<btRigidBody>(bi);
      rb->setSleepingThresholds(1.6f, 2.5f);
      rb->setDamping(0, angularDamping);
      world.addRigidBody(rb.get());
      blocks.push_back(std::move(rb));
    }
    bytesPerBody = static_cast<double>(HeapInUse() - before) / n;
  }
  ~RawWorld() {
    for (auto& b : blocks) world.removeRigidBody(b.get());
    world.removeRigidBody(ground.get());
  }
  void Step() { world.stepSimulation(kStep, 0, kStep); }
  void Blast(float radius) {
    for (auto& b : blocks) {
      btVector3 f = BlastForce(b->getWorldTransform().getOrigin(), radius);
      if (f.length2() > 0) {
        b->applyCentralForce(f);
        b->activate(true);
      }
    }
  }
  int Awake() const {
    int n = 0;
    for (auto& b : blocks) n += b->isActive() ? 1 : 0;
    return n;
  }
  double Sum() { return Checksum(world); }
  double bytesPerBody = 0;
};

// ---------------------------------------------------------------- the engine

struct EngineWorld {
  rc::Harness harness;
  std::vector<rc::Rigidbody*> blocks;
  double bytesPerBody = 0;

  explicit EngineWorld(int n) {
    rc::GameObject* ground = rc::CreateObject("Ground");
    ground->SetPosition(rc::Vec3(0, -0.5f, 0));
    ground->AddComponent<rc::BoxCollider>()->SetSize(rc::Vec3(400, 1, 400));
    rc::PhysicsModule::Current().ApplyPending();
    size_t before = HeapInUse();
    for (const btVector3& p : BlockPlaces(n)) {
      rc::GameObject* o = rc::CreateObject("Block");
      o->SetTag("BitBlocks");
      o->SetPosition(rc::Vec3(p.x(), p.y(), p.z()));
      o->AddComponent<rc::BoxCollider>();
      blocks.push_back(o->AddComponent<rc::Rigidbody>());
    }
    rc::PhysicsModule::Current().ApplyPending();
    bytesPerBody = static_cast<double>(HeapInUse() - before) / n;
    // The first frame runs the components' Start; it is no physics work of its own.
    harness.engine().Frame(0);
  }
  void Step() { harness.engine().Frame(kStep); }
  void Blast(float radius) {
    for (rc::Rigidbody* rb : blocks) rb->AddExplosionForce(kBlast, rc::Vec3(0), radius, kUpwards);
  }
  int Awake() const { return rc::PhysicsModule::Current().AwakeBodyCount(); }
  double Sum() { return Checksum(rc::PhysicsModule::Current().World()); }
};

// One run of the throw case; returns seconds per step.
template <class World>
double ThrowOnce(int n, Figures& f) {
  World w(n);
  double t0 = ThreadSeconds();
  for (int i = 0; i < kLandSteps; ++i) w.Step();
  w.Blast(BlastRadius(n));
  for (int i = 0; i < kThrownSteps; ++i) w.Step();
  double perStep = (ThreadSeconds() - t0) / (kLandSteps + kThrownSteps);
  f.bestSecondsPerStep = std::min(f.bestSecondsPerStep, perStep);
  f.bytesPerBody = w.bytesPerBody;
  f.awakeAtEnd = w.Awake();
  f.checksum = w.Sum();
  return perStep;
}

// Raw and engine take turns, five runs each, so that a busy spell on the shared machine hits
// both sides alike; each side keeps its best run.
void BM_Throw(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Figures raw, engine;
    for (int rep = 0; rep < 5; ++rep) {
      ThrowOnce<RawWorld>(n, raw);
      ThrowOnce<EngineWorld>(n, engine);
    }
    g_raw[n] = raw;
    g_engine[n] = engine;
    state.counters["raw_ms_per_step"] = raw.bestSecondsPerStep * 1e3;
    state.counters["engine_ms_per_step"] = engine.bestSecondsPerStep * 1e3;
    state.counters["ratio"] = engine.bestSecondsPerStep / raw.bestSecondsPerStep;
    state.counters["raw_bytes_per_body"] = raw.bytesPerBody;
    state.counters["engine_bytes_per_body"] = engine.bytesPerBody;
  }
}

template <class World>
void SettleOnce(int n, SleepFigures& figures) {
  World w(n);
  for (int i = 0; i < kLandSteps; ++i) w.Step();
  w.Blast(BlastRadius(n));
  int steps = 0;
  const int maxSteps = static_cast<int>(kMaxSleepSeconds / kStep);
  while (w.Awake() > 0 && steps < maxSteps) {
    w.Step();
    ++steps;
  }
  double t0 = ThreadSeconds();
  for (int i = 0; i < kSleepingSteps; ++i) w.Step();
  double seconds = ThreadSeconds() - t0;
  figures.secondsToSleep = steps * kStep;
  figures.secondsPerSleepingStep = seconds / kSleepingSteps;
}

// How long thrown debris takes to fall asleep (simulated seconds) and what a step costs then.
void BM_Settle(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    SettleOnce<RawWorld>(n, g_rawSleep);
    SettleOnce<EngineWorld>(n, g_engineSleep);
    state.counters["raw_seconds_to_sleep"] = g_rawSleep.secondsToSleep;
    state.counters["engine_seconds_to_sleep"] = g_engineSleep.secondsToSleep;
    state.counters["raw_ms_per_sleeping_step"] = g_rawSleep.secondsPerSleepingStep * 1e3;
    state.counters["engine_ms_per_sleeping_step"] = g_engineSleep.secondsPerSleepingStep * 1e3;
  }
}

// ---------------------------------------------------------------- ragdolls

struct RagdollFigures {
  double msPerStep = 0;
  double worstGap = 0;  // metres between a joint's two pivots, over the whole run
};
std::map<int, RagdollFigures> g_ragdolls;

// Twelve bones of 1 to 10 kg on ball joints and hinges, nested as a figure's bones are, standing
// at `at`; returns the pelvis.
rc::Rigidbody* BuildFigure(rc::Vec3 at, std::vector<rc::Joint*>& joints) {
  struct Bone {
    int parent;
    rc::Vec3 local;
    float mass, length, radius;
    bool up, hinge;
  };
  static const Bone kBones[] = {
      {-1, {0, 1.0f, 0}, 10, 0.30f, 0.14f, true, false},       {0, {0, 0.20f, 0}, 6, 0.26f, 0.13f, true, false},
      {1, {0, 0.24f, 0}, 8, 0.32f, 0.15f, true, false},        {2, {0, 0.34f, 0}, 4, 0.26f, 0.11f, true, false},
      {2, {-0.22f, 0.26f, 0}, 2, 0.30f, 0.06f, false, false},  {4, {0, -0.30f, 0}, 1, 0.28f, 0.05f, false, true},
      {2, {0.22f, 0.26f, 0}, 2, 0.30f, 0.06f, false, false},   {6, {0, -0.30f, 0}, 1, 0.28f, 0.05f, false, true},
      {0, {-0.11f, -0.02f, 0}, 5, 0.44f, 0.08f, false, false}, {8, {0, -0.44f, 0}, 3, 0.44f, 0.07f, false, true},
      {0, {0.11f, -0.02f, 0}, 5, 0.44f, 0.08f, false, false},  {10, {0, -0.44f, 0}, 3, 0.44f, 0.07f, false, true},
  };
  std::vector<rc::GameObject*> objs;
  std::vector<rc::Rigidbody*> bodies;
  for (const Bone& b : kBones) {
    rc::GameObject* o = rc::CreateObject("Bone");
    if (b.parent >= 0) o->SetParent(objs[b.parent], false);
    o->SetLocalPosition(b.parent >= 0 ? b.local : at + b.local);
    o->SetLayer(rc::Layers::Characters);
    auto* cap = o->AddComponent<rc::CapsuleCollider>();
    cap->SetRadius(b.radius);
    cap->SetHeight(b.length);
    cap->SetCenter(rc::Vec3(0, (b.up ? 0.5f : -0.5f) * b.length, 0));
    auto* rb = o->AddComponent<rc::Rigidbody>();
    rb->SetMass(b.mass);
    rb->SetDrag(0.1f);
    rb->SetAngularDrag(2);
    objs.push_back(o);
    bodies.push_back(rb);
    if (b.parent < 0) continue;
    rc::Joint* j;
    if (b.hinge) {
      auto* h = o->AddComponent<rc::HingeJoint>();
      h->SetAxis(rc::Vec3(1, 0, 0));
      h->SetLimits(-5, 140);
      j = h;
    } else {
      auto* ball = o->AddComponent<rc::BallJoint>();
      ball->SetAxis(b.up ? rc::Vec3(0, 1, 0) : rc::Vec3(0, -1, 0));
      ball->SetLimits(40, 40, 20);
      j = ball;
    }
    j->SetConnectedBody(bodies[b.parent]);
    joints.push_back(j);
  }
  return bodies[0];
}

// N figures side by side, each kicked by 1100 N s at the pelvis as a killed criminal is, then
// followed for five seconds: up some 20 m, down and landing. What a step costs while they tumble.
void BM_Ragdolls(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    RagdollFigures best;
    best.msPerStep = 1e30;
    for (int rep = 0; rep < 3; ++rep) {
      rc::Harness harness;
      rc::GameObject* ground = rc::CreateObject("Ground");
      ground->SetPosition(rc::Vec3(0, -0.5f, 0));
      ground->AddComponent<rc::BoxCollider>()->SetSize(rc::Vec3(400, 1, 400));
      std::vector<rc::Joint*> joints;
      std::vector<rc::Rigidbody*> pelvises;
      for (int i = 0; i < n; ++i)
        pelvises.push_back(BuildFigure(rc::Vec3((i % 10) * 2.0f, 0, (i / 10) * 2.0f), joints));
      harness.engine().Frame(kStep);
      for (rc::Rigidbody* p : pelvises) p->AddImpulse(rc::Vec3(0, 1100, 0));
      double worst = 0;
      double t0 = ThreadSeconds();
      constexpr int kSteps = 250;
      for (int i = 0; i < kSteps; ++i) {
        harness.engine().Frame(kStep);
        for (rc::Joint* j : joints)
          worst = std::max(worst, static_cast<double>(rc::Distance(j->WorldAnchor(), j->ConnectedWorldAnchor())));
      }
      double ms = (ThreadSeconds() - t0) / kSteps * 1e3;
      best.msPerStep = std::min(best.msPerStep, ms);
      best.worstGap = std::max(best.worstGap, worst);
    }
    g_ragdolls[n] = best;
    state.counters["ms_per_step"] = best.msPerStep;
    state.counters["worst_gap_m"] = best.worstGap;
  }
}

BENCHMARK(BM_Ragdolls)->Arg(1)->Arg(10)->Arg(40)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Throw)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Settle)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!rc::bench::RunBenchmarks(argc, argv)) return 1;

  double worst = 0;
  bool any = false;
  std::printf(
      "\nblocks  raw ms/step  engine ms/step  ratio  raw B/body  engine B/body  awake raw/engine  height sum "
      "raw/engine\n");
  for (auto& [n, e] : g_engine) {
    auto it = g_raw.find(n);
    if (it == g_raw.end()) continue;
    const Figures& r = it->second;
    double ratio = e.bestSecondsPerStep / r.bestSecondsPerStep;
    worst = std::max(worst, ratio);
    any = true;
    std::printf("%6d  %11.3f  %14.3f  %5.2f  %10.0f  %13.0f  %d/%d  %.3f/%.3f\n", n, r.bestSecondsPerStep * 1e3,
                e.bestSecondsPerStep * 1e3, ratio, r.bytesPerBody, e.bytesPerBody, r.awakeAtEnd, e.awakeAtEnd,
                r.checksum, e.checksum);
  }
  if (g_engineSleep.secondsPerSleepingStep > 0 && g_rawSleep.secondsPerSleepingStep > 0) {
    std::printf(
        "1000 thrown blocks asleep after: raw %.2f s, engine %.2f s; a step once asleep: raw %.3f ms, "
        "engine %.3f ms\n",
        g_rawSleep.secondsToSleep, g_engineSleep.secondsToSleep, g_rawSleep.secondsPerSleepingStep * 1e3,
        g_engineSleep.secondsPerSleepingStep * 1e3);
  }
  for (auto& [n, r] : g_ragdolls)
    std::printf("%d kicked ragdolls of 12 bones: %.3f ms/step, worst pivot gap %.3f m\n", n, r.msPerStep, r.worstGap);
  if (any) std::printf("physics overhead vs raw Bullet: %.2f\n", worst);
  else std::printf("physics overhead vs raw Bullet: n/a\n");
  return 0;
}
