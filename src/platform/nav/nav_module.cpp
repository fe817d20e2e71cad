/*
 * Moves agents over the navigation surface: a step first refreshes the surface if that is due,
 * then lets waiting agents join the crowd, advances it and copies the results back onto the game
 * objects. An agent in the crowd is tied to it from both sides, by its slot_ and by the bySlot_
 * entry pointing back. Slots mean something only to the crowd that gave them, so whatever drops
 * the crowd must clear both. Obstacles are merely watched here, and a change leads to Update. The
 * functions in Nav forward to the current engine's module, and the two queries build a missing
 * surface first.
 */
#include "platform/nav/nav_module.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "platform/physics.h"

namespace rc {

namespace {

// How far from an agent or a destination the surface is looked for: a destination on a roof
// or inside a building comes down to the street beside it.
constexpr float kFindAcross = 4.0f;
constexpr float kFindUp = 8.0f;
// An agent must stand this close above (or below) the surface to join the crowd.
constexpr float kStandAcross = 1.0f;
constexpr float kStandUp = 1.0f;
constexpr float kMaxAgentRadius = 1.5f;

// BuildTile gives flag 1 to walkable polygons and 0 to others, so including only flag 1 shuts the
// others out of each search.
const dtQueryFilter& WalkFilter() {
  static const dtQueryFilter f = [] {
    dtQueryFilter q;
    q.setIncludeFlags(1);
    q.setExcludeFlags(0);
    return q;
  }();
  return f;
}

// The radius must not exceed the maximum the crowd was initialised with, hence the clamp. The
// ranges grow with it: a radius of 0.5 looks 6 units round for neighbours and 15 units along the
// path for shortcuts.
dtCrowdAgentParams ParamsOf(const NavMeshAgent& a) {
  dtCrowdAgentParams p{};
  p.radius = std::clamp(a.radius, 0.05f, kMaxAgentRadius);
  p.height = std::max(a.height, 0.1f);
  p.maxAcceleration = std::max(a.acceleration, 0.0f);
  p.maxSpeed = std::max(a.speed, 0.0f);
  p.collisionQueryRange = p.radius * 12;
  p.pathOptimizationRange = p.radius * 30;
  p.separationWeight = 2;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  return p;
}

// Only the four values taken from the agent are compared, since the rest are constants or follow
// from the radius. Exact equality works because both sides come out of ParamsOf.
bool SameParams(const dtCrowdAgentParams& x, const dtCrowdAgentParams& y) {
  return x.radius == y.radius && x.height == y.height && x.maxAcceleration == y.maxAcceleration &&
         x.maxSpeed == y.maxSpeed;
}

NavModule* ModuleOf(Engine& e) { return e.Module<NavModule>(); }

}  // namespace

void NavModule::CrowdDeleter::operator()(dtCrowd* c) const { dtFreeCrowd(c); }

RC_ENGINE_MODULE(NavModule)

NavModule::NavModule() = default;

// The lists do not own their entries, so components still registered must lose their pointer to
// the module before it goes.
NavModule::~NavModule() {
  for (NavMeshAgent* a : agents_) {
    a->module_ = nullptr;
    a->slot_ = -1;
  }
  for (NavMeshObstacle* o : obstacles_) o->module_ = nullptr;
}

void NavModule::OnSceneUnload(Engine&) {
  // Crowd and query both point into the mesh, so they are released before it.
  crowd_.reset();
  query_.reset();
  mesh_.reset();
  watched_.clear();
  tilePolygons_.clear();
  laying_.reset();
  nextTile_ = 0;
  grid_ = {};
  polygons_ = 0;
  bySlot_.clear();
  for (NavMeshAgent* a : agents_) a->slot_ = -1;
  dirty_ = true;
}

void NavModule::OnSceneLoaded(Engine&) { dirty_ = true; }

void NavModule::OnPreUpdate(Engine& engine) {
  const float dt = engine.DeltaTime();
  // With no agents the step is skipped whole, so a pending rebuild waits until there is one or a
  // Nav query asks for the surface.
  if (agents_.empty() || dt <= 0) return;
  Step(engine, dt);
}

bool NavModule::Changed(const Watched& w) const {
  const NavMeshObstacle* o = w.obstacle.Get();
  if (!o || !o->IsActiveAndEnabled()) return true;
  const Vec3 d = o->Owner().Position() - w.builtAt;
  // Squares are compared to avoid a root. Pushed 0.08 along both x and z, an obstacle gives
  // 0.0128, over the limit of 0.01, and counts as moved.
  if (glm::dot(d, d) > kObstacleSlack * kObstacleSlack) return true;
  for (const Ref<Collider>& c : w.solids) {
    const Collider* solid = c.Get();
    if (!solid || !solid->IsActiveAndEnabled()) return true;
  }
  return false;
}

bool NavModule::ObstaclesMoved() const {
  for (const Watched& w : watched_)
    if (Changed(w)) return true;
  return false;
}

void NavModule::Step(Engine& engine, float dt) {
  // The cheap wait comes first: while a rebuild is not yet allowed, the obstacles need no walk.
  // A whole build is spread over a few frames, so that a level with gangs does not open with
  // a stall; its figures stand until the surface is complete.
  if (laying_) LayTiles(kTilesPerFrame);
  else if ((!mesh_ || engine.Now() - lastBuild_ >= kRebuildInterval) &&
           (dirty_ || obstaclesChanged_ || ObstaclesMoved()))
    Update(engine);
  if (!crowd_) return;
  for (NavMeshAgent* a : agents_) {
    if (a->slot_ < 0) {
      // An agent turned away by a full crowd tries again here at each step; a lost one is refused
      // at once.
      JoinCrowd(*a);
      continue;
    }
    const dtCrowdAgentParams want = ParamsOf(*a);
    if (!SameParams(want, crowd_->getAgent(a->slot_)->params)) crowd_->updateAgentParameters(a->slot_, &want);
  }
  StepCrowd(dt);
  WriteBack(dt);
}

void NavModule::StepCrowd(float dt) {
  if (crowd_) crowd_->update(dt, nullptr);
}

// For agents in the crowd, the crowd's position rules: it overwrites whatever else moved the
// object since the last step.
void NavModule::WriteBack(float dt) {
  for (size_t i = 0; i < bySlot_.size(); ++i) {
    NavMeshAgent* a = bySlot_[i];
    if (!a) continue;
    const dtCrowdAgent* ag = crowd_->getAgent(static_cast<int>(i));
    if (!ag->active) continue;
    GameObject& o = a->Owner();
    const Vec3 at(ag->npos[0], ag->npos[1], ag->npos[2]);
    a->velocity_ = Vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
    o.SetPosition(at);
    const Vec2 flat(a->velocity_.x, a->velocity_.z);
    // This is a squared speed: at 0.1 units a second or less the direction means little, so the
    // agent keeps its heading.
    if (glm::dot(flat, flat) > 0.01f) {
      // Turn towards where it walks, no faster than its turning speed.
      const float want = glm::degrees(std::atan2(flat.x, flat.y));
      const float have = o.EulerAngles().y;
      // The remainder picks the shorter way round: from 350 to 10 degrees the difference of -340
      // becomes +20. At 120 degrees a second and a step of 0.05 s, the clamp then allows 6 of
      // them.
      float delta = std::remainder(want - have, 360.0f);
      const float most = a->angularSpeed * dt;
      delta = std::clamp(delta, -most, most);
      o.SetRotation(FromEuler(Vec3(0, have + delta, 0)));
    }
    if (a->hasDestination_ && !a->arrived_) {
      const Vec2 left(a->destination_.x - at.x, a->destination_.z - at.z);
      // Distance is measured over the ground, leaving height out, because the target may have been
      // brought down from a roof. The floor of 0.05 lets an agent with a stopping distance of zero
      // still arrive.
      if (std::sqrt(glm::dot(left, left)) <= std::max(a->stoppingDistance, 0.05f)) {
        a->arrived_ = true;
        Halt(static_cast<int>(i));
        a->velocity_ = Vec3(0);
      }
    }
  }
}

// Dropping the target alone would leave the current velocity, which the crowd sheds only as fast
// as the agent's acceleration allows.
void NavModule::Halt(int slot) {
  crowd_->resetMoveTarget(slot);
  // Stopping means standing still now, not coasting to a halt past the spot.
  dtCrowdAgent* ag = crowd_->getEditableAgent(slot);
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
}

// The crowd is made anew because its agents' paths hold references to polygons that a rebuilt tile
// has replaced. The query must already stand on the new mesh, since joining uses it unchecked.
// Slots are cleared first, or JoinCrowd would skip their agents.
void NavModule::ResetCrowd() {
  crowd_.reset();
  bySlot_.clear();
  for (NavMeshAgent* a : agents_) a->slot_ = -1;
  if (!mesh_) return;
  crowd_.reset(dtAllocCrowd());
  if (!crowd_ || !crowd_->init(kMaxAgents, kMaxAgentRadius, mesh_.get())) {
    crowd_.reset();
    return;
  }
  for (NavMeshAgent* a : agents_) JoinCrowd(*a);
}

void NavModule::JoinCrowd(NavMeshAgent& a) {
  if (!crowd_ || a.lost_ || a.slot_ >= 0) return;
  const Vec3 at = a.Owner().Position();
  const float ext[3] = {kStandAcross, kStandUp, kStandAcross};
  dtPolyRef ref = 0;
  float nearest[3];
  query_->findNearestPoly(&at.x, ext, &WalkFilter(), &ref, nearest);
  if (!ref) {
    // Nothing to stand on (its floor was blown away, or it was put in the air): it falls like
    // any other body rather than walking on nothing.
    a.lost_ = true;
    a.velocity_ = Vec3(0);
    // No longer kinematic, the body is left to the physics; lost_ keeps later steps from pulling
    // it back.
    if (auto* rb = a.GetComponent<Rigidbody>()) rb->SetIsKinematic(false);
    return;
  }
  const dtCrowdAgentParams p = ParamsOf(a);
  const int slot = crowd_->addAgent(nearest, &p);
  if (slot < 0) return;  // the crowd is full; it stands where it is
  // Slots can come in any order, so gaps are filled with null, which WriteBack skips.
  if (bySlot_.size() <= static_cast<size_t>(slot)) bySlot_.resize(slot + 1, nullptr);
  bySlot_[slot] = &a;
  a.slot_ = slot;
  // A new slot knows no target, so an unfinished journey is sent again; one that has arrived stays
  // put.
  a.destinationSent_ = false;
  if (a.hasDestination_ && !a.arrived_) SendDestination(a);
}

void NavModule::LeaveCrowd(NavMeshAgent& a) {
  if (a.slot_ < 0) return;
  if (crowd_) crowd_->removeAgent(a.slot_);
  // The crowd may give the slot to another agent, and WriteBack must not reach this one through
  // it.
  if (static_cast<size_t>(a.slot_) < bySlot_.size()) bySlot_[a.slot_] = nullptr;
  a.slot_ = -1;
}

void NavModule::SendDestination(NavMeshAgent& a) {
  if (!crowd_ || a.slot_ < 0) return;
  const float ext[3] = {kFindAcross, kFindUp, kFindAcross};
  dtPolyRef ref = 0;
  float nearest[3];
  // The crowd is sent to the nearest point on the surface, while destination_ itself keeps what
  // was asked for.
  query_->findNearestPoly(&a.destination_.x, ext, &WalkFilter(), &ref, nearest);
  if (!ref) {
    // Nowhere near the surface: it stays where it is rather than wandering off.
    crowd_->resetMoveTarget(a.slot_);
    return;
  }
  crowd_->requestMoveTarget(a.slot_, ref, nearest);
  a.destinationSent_ = true;
}

void NavModule::StopAgent(NavMeshAgent& a) {
  if (crowd_ && a.slot_ >= 0) Halt(a.slot_);
}

void NavModule::AddAgent(NavMeshAgent* a) {
  // Adding an agent twice keeps one entry, and JoinCrowd ignores it if it already has a slot.
  if (std::find(agents_.begin(), agents_.end(), a) == agents_.end()) agents_.push_back(a);
  a->module_ = this;
  JoinCrowd(*a);
}

void NavModule::RemoveAgent(NavMeshAgent* a) {
  LeaveCrowd(*a);
  agents_.erase(std::remove(agents_.begin(), agents_.end(), a), agents_.end());
  a->module_ = nullptr;
}

void NavModule::AddObstacle(NavMeshObstacle* o) {
  if (std::find(obstacles_.begin(), obstacles_.end(), o) == obstacles_.end()) obstacles_.push_back(o);
  o->module_ = this;
  // Only noted here: Step does the rebuilding, so several obstacles changing within one interval
  // share a single update.
  obstaclesChanged_ = true;
}

void NavModule::RemoveObstacle(NavMeshObstacle* o) {
  obstacles_.erase(std::remove(obstacles_.begin(), obstacles_.end(), o), obstacles_.end());
  o->module_ = nullptr;
  obstaclesChanged_ = true;
}

// Searches a box reaching maxDistance each way along the axes, not a sphere. On failure out is
// left untouched; it may be null.
bool NavModule::SamplePosition(Vec3 near, float maxDistance, Vec3* out) const {
  if (!query_) return false;
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  query_->findNearestPoly(&near.x, ext, &WalkFilter(), &ref, nearest);
  if (!ref) return false;
  if (out) *out = Vec3(nearest[0], nearest[1], nearest[2]);
  return true;
}

// Returns -1 when there is no walk, which callers must tell from 0, the length between two equal
// points. Both ends must lie near the surface, within the same reach an agent needs to join the
// crowd.
float NavModule::PathLength(Vec3 from, Vec3 to) const {
  if (!query_) return -1;
  const float ext[3] = {kStandAcross, kStandUp, kStandAcross};
  dtPolyRef a = 0, b = 0;
  float pa[3], pb[3];
  query_->findNearestPoly(&from.x, ext, &WalkFilter(), &a, pa);
  query_->findNearestPoly(&to.x, ext, &WalkFilter(), &b, pb);
  if (!a || !b) return -1;
  constexpr int kMaxPolys = 512;
  dtPolyRef polys[kMaxPolys];
  int n = 0;
  if (dtStatusFailed(query_->findPath(a, b, pa, pb, &WalkFilter(), polys, &n, kMaxPolys)) || n == 0) return -1;
  // A partial path ends short of the goal: no walk joins the two.
  if (polys[n - 1] != b) return -1;
  float straight[kMaxPolys * 3];
  int ns = 0;
  query_->findStraightPath(pa, pb, polys, n, straight, nullptr, nullptr, &ns, kMaxPolys);
  float len = 0;
  // Sums the legs between corners: (0,0,0), (3,0,0), (3,0,4) give 3 + 4 = 7.
  for (int i = 1; i < ns; ++i) len += dtVdist(&straight[3 * (i - 1)], &straight[3 * i]);
  return len;
}

// ------------------------------------------------------------------ the public face

namespace Nav {

// Lays every tile before returning, whereas MarkDirty leaves the work to later steps.
bool Rebuild() {
  NavModule* m = ModuleOf(Engine::Current());
  return m && m->Build(Engine::Current());
}

void MarkDirty() {
  if (NavModule* m = ModuleOf(Engine::Current())) m->MarkDirty();
}

bool HasMesh() {
  NavModule* m = ModuleOf(Engine::Current());
  return m && m->HasMesh();
}

bool SamplePosition(Vec3 near, float maxDistance, Vec3* out) {
  NavModule* m = ModuleOf(Engine::Current());
  if (!m) return false;
  // HasMesh is also false while a build is still being laid; that one is then dropped and a whole
  // build done at once, so the answer never comes from half a surface.
  if (!m->HasMesh()) m->Build(Engine::Current());
  return m->SamplePosition(near, maxDistance, out);
}

float PathLength(Vec3 from, Vec3 to) {
  NavModule* m = ModuleOf(Engine::Current());
  if (!m) return -1;
  if (!m->HasMesh()) m->Build(Engine::Current());
  return m->PathLength(from, to);
}

}  // namespace Nav
}  // namespace rc
