#include <algorithm>
#include <cmath>

#include "platform/physics/physics_module.h"

namespace rc {

using namespace physics_detail;

namespace {

// A Ref that scene data never set joins to the world; one whose body has gone holds nothing.
// Only the control block tells the two apart.
template <class T>
bool NeverSet(const Ref<T>& r) {
  const std::weak_ptr<T>& w = r.weak();
  std::weak_ptr<T> empty;
  return !w.owner_before(empty) && !empty.owner_before(w);
}

constexpr float kDegrees = 57.29577951308232f;

}  // namespace

Joint::~Joint() {
  if (rec_ && module_) module_->RemoveJoint(*this);
}

void Joint::OnEnable() {
  module_ = &PhysicsModule::Current();
  module_->AddJoint(*this);
}

void Joint::OnDisable() {
  if (module_) module_->RemoveJoint(*this);
}

void Joint::SetConnectedBody(Rigidbody* body) {
  connectedBody_ = body ? body->SelfRef<Rigidbody>() : Ref<Rigidbody>();
  Reshaped();
}

void Joint::SetAnchor(Vec3 local) {
  anchor_ = local;
  Reshaped();
}

void Joint::SetAxis(Vec3 local) {
  axis_ = local;
  Reshaped();
}

void Joint::SetEnableCollision(bool collide) {
  if (collide == enableCollision_) return;
  enableCollision_ = collide;
  Reshaped();
}

void Joint::SetBreakForce(float newtons) {
  breakForce_ = std::isnan(newtons) ? std::numeric_limits<float>::infinity() : std::max(newtons, 0.0f);
  LimitsChanged();
}

void Joint::Reshaped() {
  if (rec_ && module_) module_->JointReshaped(*this);
}

void Joint::LimitsChanged() {
  if (rec_ && module_) module_->JointLimitsChanged(*this);
}

bool Joint::IsConnected() const { return rec_ && rec_->constraint; }

Vec3 Joint::WorldAnchor() const {
  if (!IsConnected()) return Owner().TransformPoint(anchor_);
  return FromBt(rec_->own->rb->getWorldTransform() * rec_->frameOwn.getOrigin());
}

Vec3 Joint::ConnectedWorldAnchor() const {
  if (!IsConnected()) return WorldAnchor();
  if (!rec_->other) return FromBt(rec_->frameOther.getOrigin());
  return FromBt(rec_->other->rb->getWorldTransform() * rec_->frameOther.getOrigin());
}

// ---------------------------------------------------------------- hinge

RC_COMPONENT(HingeJoint)

void HingeJoint::Describe(ClassBuilder<HingeJoint>& c) {
  DescribeJoint(c);
  c.Field("minAngle", &HingeJoint::minAngle_).Field("maxAngle", &HingeJoint::maxAngle_);
}

void HingeJoint::SetLimits(float minDegrees, float maxDegrees) {
  minAngle_ = std::clamp(std::min(minDegrees, maxDegrees), -180.0f, 180.0f);
  maxAngle_ = std::clamp(std::max(minDegrees, maxDegrees), -180.0f, 180.0f);
  LimitsChanged();
}

float HingeJoint::Angle() const {
  if (!IsConnected()) return 0;
  auto* hinge = static_cast<btHingeConstraint*>(Rec()->constraint.get());
  return hinge->getHingeAngle() * kDegrees;
}

// ---------------------------------------------------------------- ball

RC_COMPONENT(BallJoint)

void BallJoint::Describe(ClassBuilder<BallJoint>& c) {
  DescribeJoint(c);
  c.Field("swingAxis", &BallJoint::swingAxis_)
      .Field("swingLimit1", &BallJoint::swingLimit1_)
      .Field("swingLimit2", &BallJoint::swingLimit2_)
      .Field("twistLimit", &BallJoint::twistLimit_);
}

void BallJoint::SetSwingAxis(Vec3 local) {
  swingAxis_ = local;
  Reshaped();
}

void BallJoint::SetLimits(float swing1Degrees, float swing2Degrees, float twistDegrees) {
  swingLimit1_ = std::clamp(swing1Degrees, 0.0f, 180.0f);
  swingLimit2_ = std::clamp(swing2Degrees, 0.0f, 180.0f);
  twistLimit_ = std::clamp(twistDegrees, 0.0f, 180.0f);
  LimitsChanged();
}

float BallJoint::SwingAngle() const {
  if (!IsConnected()) return 0;
  const JointRec* rec = Rec();
  btVector3 mine = (rec->own->rb->getWorldTransform().getBasis() * rec->frameOwn.getBasis()).getColumn(0);
  btMatrix3x3 otherBasis = rec->other ? rec->other->rb->getWorldTransform().getBasis() * rec->frameOther.getBasis()
                                      : rec->frameOther.getBasis();
  btVector3 theirs = otherBasis.getColumn(0);
  float c = std::clamp(static_cast<float>(mine.dot(theirs)), -1.0f, 1.0f);
  return std::acos(c) * kDegrees;
}

// ---------------------------------------------------------------- the module's side

namespace {

// Tuned on a 12-body figure (1 to 10 kg) kicked by 1100 N s at its pelvis and landing at over
// 20 m/s (tests/platform/physics/joint_chain_test.cpp). The solver alone left the pivots up to
// 0.17 m apart at the kick and the landing, at 40 iterations and no better at 100; with the
// projection below the worst gap is 0.010 m (10 kg pelvis) to 0.020 m (1 kg pelvis under an
// 8 kg chest). At 10 iterations that case reached 0.03 m; past 20 they bought nothing but time
// (20 instead of 10 costs a tumbling figure some 15% more per step, bench/physics.cpp).
constexpr int kJointIterations = 20;
// Pivots further apart than this after a step are moved together (metres): small enough to be
// invisible, large enough that resting figures are not nudged every step.
constexpr float kProjectionSlack = 0.01f;
// Passes run along the chain, so the gap at a hand reaches the pelvis only after several; a
// light pelvis kicked out of a heavy figure needed 32.
constexpr int kProjectionPasses = 32;
// A body lying on something fixed takes this share of its usual part of a projection move. At
// 0 the 1 kg pelvis case stretched to 0.2 m gaps; at 1 it was pressed 0.5 m into the ground;
// 0.3 kept the gap at 0.03 m and the deepest dip at 0.28 m (a 20 m/s landing on its own dips
// 0.1 m).
constexpr float kPinnedShare = 0.3f;
// Limits give a little, so that a limb driven into its stop does not rattle the chain. (The two
// constraints read softness differently: the cone's 1 means the stop starts at the limit.)
constexpr float kHingeSoftness = 0.9f;
constexpr float kConeSoftness = 1.0f;
constexpr float kLimitBias = 0.3f;
constexpr float kLimitRelaxation = 1.0f;

btVector3 Unit(Vec3 v, Vec3 fallback) {
  float len = glm::length(v);
  return len > 1e-6f ? ToBt(v / len) : ToBt(fallback);
}

// Columns x, y, z of a right-handed frame whose column `main` is `axis`, with `second` (made
// square to it) as column `(main + 2) % 3` where one is given.
btMatrix3x3 FrameWith(const btVector3& axis, btVector3 second, int main) {
  btVector3 a = axis;
  second -= a * a.dot(second);
  if (second.length2() < 1e-8f) {
    // Any square axis will do: the one least aligned with `a` among the world axes.
    btVector3 w = std::fabs(a.x()) < 0.6f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
    second = w - a * a.dot(w);
  }
  second.normalize();
  btVector3 cols[3];
  cols[main] = a;
  cols[(main + 2) % 3] = second;
  cols[(main + 1) % 3] = second.cross(a);  // keeps the frame right-handed
  return btMatrix3x3(cols[0].x(), cols[1].x(), cols[2].x(), cols[0].y(), cols[1].y(), cols[2].y(), cols[0].z(),
                     cols[1].z(), cols[2].z());
}

float Radians(float degrees) { return degrees / kDegrees; }

}  // namespace

void PhysicsModule::AddJoint(Joint& comp) {
  JointRec* j = joints_.emplace_back(std::make_unique<JointRec>()).get();
  j->slot = static_cast<int>(joints_.size()) - 1;
  j->comp = &comp;
  comp.rec_ = j;
  if (comp.restKnown_) {
    j->frameOwn = btTransform(ToBt(comp.restOwnBasis_), ToBt(comp.restOwnOrigin_));
    j->frameOther = btTransform(ToBt(comp.restOtherBasis_), ToBt(comp.restOtherOrigin_));
    j->restKnown = true;
  }
  jointsDirty_ = true;
}

void PhysicsModule::RemoveJoint(Joint& comp) {
  JointRec* j = comp.rec_;
  if (!j) return;
  DropConstraint(*j);
  comp.rec_ = nullptr;
  RemoveAt(joints_, j->slot, [](std::unique_ptr<JointRec>& r) -> int& { return r->slot; });
}

void PhysicsModule::JointReshaped(Joint& comp) {
  JointRec* j = comp.rec_;
  if (!j) return;
  DropConstraint(*j);
  j->restKnown = false;
  comp.restKnown_ = false;
  jointsDirty_ = true;
}

void PhysicsModule::JointLimitsChanged(Joint& comp) {
  JointRec* j = comp.rec_;
  if (j && j->constraint) ApplyJointLimits(*j);
}

int PhysicsModule::ConnectedJointCount() const {
  int n = 0;
  for (auto& j : joints_) n += j->constraint ? 1 : 0;
  return n;
}

BodyRec* PhysicsModule::OwnBodyOf(const Joint& comp) const {
  for (auto& c : comp.Owner().Components())
    if (auto* rb = ComponentAs<Rigidbody>(c.get()); rb && rb->rec_) return rb->rec_;
  return nullptr;
}

void PhysicsModule::SyncJoints() {
  if (!jointsDirty_) return;
  jointsDirty_ = false;
  for (auto& j : joints_) {
    Joint& c = *j->comp;
    BodyRec* own = OwnBodyOf(c);
    BodyRec* other = nullptr;
    bool toWorld = NeverSet(c.connectedBody_);
    if (!toWorld) {
      Rigidbody* rb = c.connectedBody_.Get();
      other = rb ? rb->rec_ : nullptr;
    }
    bool wanted = !c.broken_ && own && own->inWorld && (toWorld || (other && other->inWorld)) && own != other;
    if (j->constraint && (!wanted || j->own != own || j->other != other)) DropConstraint(*j);
    if (wanted && !j->constraint) BuildConstraint(*j, own, other);
    // A body that is out of the world for a moment (being rebuilt) is looked at again next step.
    if (own && !own->inWorld) jointsDirty_ = true;
    if (other && !other->inWorld) jointsDirty_ = true;
  }
}

void PhysicsModule::BuildConstraint(JointRec& j, BodyRec* own, BodyRec* other) {
  Joint& c = *j.comp;
  const btTransform& ownWorld = own->rb->getWorldTransform();
  if (!j.restKnown) {
    GameObject& o = *own->obj;
    int main = c.JointKind() == Joint::Kind::Hinge ? 2 : 0;  // Bullet's hinge turns about z, its cone about x
    btVector3 axis = Unit(c.Axis(), Dir::right);
    btVector3 second(0, 0, 0);
    if (c.JointKind() == Joint::Kind::Ball) second = Unit(static_cast<BallJoint&>(c).SwingAxis(), Dir::forward);
    btTransform frame;
    frame.setBasis(FrameWith(axis, second, main));
    frame.setOrigin(ownWorld.inverse() * ToBt(o.TransformPoint(c.Anchor())));
    j.frameOwn = frame;
    btTransform world = ownWorld * frame;
    j.frameOther = other ? other->rb->getWorldTransform().inverse() * world : world;
    j.restKnown = true;
    c.restKnown_ = true;
    c.restOwnOrigin_ = FromBt(j.frameOwn.getOrigin());
    c.restOwnBasis_ = FromBt(j.frameOwn.getRotation());
    c.restOtherOrigin_ = FromBt(j.frameOther.getOrigin());
    c.restOtherBasis_ = FromBt(j.frameOther.getRotation());
  }
  btRigidBody& a = *own->rb;
  btRigidBody& b = other ? *other->rb : btTypedConstraint::getFixedBody();
  if (c.JointKind() == Joint::Kind::Hinge) {
    j.constraint = std::make_unique<btHingeConstraint>(a, b, j.frameOwn, j.frameOther);
  } else {
    j.constraint = std::make_unique<btConeTwistConstraint>(a, b, j.frameOwn, j.frameOther);
  }
  j.own = own;
  j.other = other;
  j.constraint->setOverrideNumSolverIterations(kJointIterations);
  ApplyJointLimits(j);
  world_->addConstraint(j.constraint.get(), !c.EnableCollision());
  own->joints.push_back(&j);
  if (other) other->joints.push_back(&j);
  if (other && !c.EnableCollision()) JoinGroups(*own, *other);
  if (!own->comp->IsKinematic()) a.activate(true);
  if (other && !other->comp->IsKinematic()) b.activate(true);
}

void PhysicsModule::ApplyJointLimits(JointRec& j) {
  Joint& c = *j.comp;
  btTypedConstraint& t = *j.constraint;
  // Scene data sets the fields directly, past the setters' checks.
  float force = std::isnan(c.BreakForce()) ? Physics::Infinity : std::max(c.BreakForce(), 0.0f);
  bool breakable = std::isfinite(force);
  // Bullet breaks a joint on the impulse of one row in one step.
  t.setBreakingImpulseThreshold(breakable ? force * Engine::kFixedStep : SIMD_INFINITY);
  if (breakable != j.breakable) breakableJoints_ += breakable ? 1 : -1;
  j.breakable = breakable;
  if (c.JointKind() == Joint::Kind::Hinge) {
    auto& h = static_cast<btHingeConstraint&>(t);
    auto& hc = static_cast<HingeJoint&>(c);
    float lo = std::clamp(std::min(hc.MinAngle(), hc.MaxAngle()), -180.0f, 180.0f);
    float hi = std::clamp(std::max(hc.MinAngle(), hc.MaxAngle()), -180.0f, 180.0f);
    if (lo <= -180 && hi >= 180) h.setLimit(1, -1);  // low above high: free
    else h.setLimit(Radians(lo), Radians(hi), kHingeSoftness, kLimitBias, kLimitRelaxation);
  } else {
    auto& cone = static_cast<btConeTwistConstraint&>(t);
    auto& bc = static_cast<BallJoint&>(c);
    auto span = [](float degrees) { return Radians(std::clamp(degrees, 0.0f, 180.0f)); };
    cone.setLimit(span(bc.SwingLimit1()), span(bc.SwingLimit2()), span(bc.TwistLimit()), kConeSoftness, kLimitBias,
                  kLimitRelaxation);
  }
  if (!j.own->comp->IsKinematic()) j.own->rb->activate(true);
  if (j.other && !j.other->comp->IsKinematic()) j.other->rb->activate(true);
}

void PhysicsModule::DropConstraint(JointRec& j) {
  if (!j.constraint) return;
  world_->removeConstraint(j.constraint.get());
  if (j.breakable) --breakableJoints_;
  j.breakable = false;
  for (BodyRec* b : {j.own, j.other}) {
    if (!b) continue;
    b->joints.erase(std::remove(b->joints.begin(), b->joints.end(), &j), b->joints.end());
    // The other end may be asleep, held up by this joint alone.
    if (!b->comp->IsKinematic()) b->rb->activate(true);
  }
  j.constraint.reset();
  j.own = nullptr;
  j.other = nullptr;
  jointsDirty_ = true;
}

void PhysicsModule::DropJointsOf(BodyRec& b) {
  std::vector<JointRec*> held = b.joints;
  for (JointRec* j : held) DropConstraint(*j);
}

void PhysicsModule::CollectBrokenJoints() {
  if (breakableJoints_ == 0) return;
  for (auto& j : joints_) {
    if (!j->constraint || j->constraint->isEnabled()) continue;
    j->comp->broken_ = true;
    DropConstraint(*j);
  }
}

void PhysicsModule::ProjectJoints() {
  if (joints_.empty()) return;
  // The solver works on velocities: a hard kick or a landing at 20 m/s leaves the pivots a
  // finger's width apart, which it would close over several steps while the limbs visibly
  // stretch. Moving the bodies back together, lighter ones more, closes the gap at once and
  // leaves the velocities alone.
  // From the own body's pivot to the other's (or to the fixed point in the world).
  auto gapOf = [](const JointRec& j) {
    const btVector3 pa = j.own->rb->getWorldTransform() * j.frameOwn.getOrigin();
    const btVector3 pb = j.other ? j.other->rb->getWorldTransform() * j.frameOther.getOrigin()
                                 : j.frameOther.getOrigin();
    return pb - pa;
  };
  // A pass measures again only the joints whose bodies a move has shifted since they were
  // last found closed: the gap depends on the two bodies' placements alone.
  const uint64_t stepStart = ++projectionClock_;
  auto closedSince = [stepStart](const JointRec& j) {
    return j.closedAt >= stepStart && j.own->projectedAt <= j.closedAt &&
           (!j.other || j.other->projectedAt <= j.closedAt);
  };
  // Most steps leave every pivot within the slack: then there is nothing to move, and no need
  // to find out which bodies lie on something fixed.
  bool any = false, gapped = false;
  for (auto& j : joints_) {
    if (!j->constraint || (!j->own->rb->isActive() && (!j->other || !j->other->rb->isActive()))) continue;
    j->own->pinned = false;
    if (j->other) j->other->pinned = false;
    any = true;
    if (gapOf(*j).length() > kProjectionSlack) {
      gapped = true;
    } else {
      j->closedAt = projectionClock_;
    }
  }
  if (!any || !gapped) return;
  // Projection knows nothing of contacts: a light pelvis pulled towards a heavy chest lying on
  // the ground would be dragged into the ground. Bodies touching something fixed take a smaller
  // share of the move.
  for (int i = 0, n = dispatcher_->getNumManifolds(); i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const btCollisionObject* o[2] = {m->getBody0(), m->getBody1()};
    for (int k = 0; k < 2; ++k) {
      if (!(o[k]->getUserIndex() & kBody) || !(o[1 - k]->getUserIndex() & kStaticLike)) continue;
      auto* b = static_cast<BodyRec*>(o[k]->getUserPointer());
      if (!b->joints.empty()) b->pinned = true;
    }
  }
  for (int pass = 0; pass < kProjectionPasses; ++pass) {
    bool moved = false;
    for (auto& j : joints_) {
      if (!j->constraint) continue;
      btRigidBody& a = *j->own->rb;
      btRigidBody* b = j->other ? j->other->rb : nullptr;
      if (closedSince(*j) || (!a.isActive() && (!b || !b->isActive()))) continue;
      const btVector3 gap = gapOf(*j);
      float len = gap.length();
      if (len <= kProjectionSlack) {
        j->closedAt = projectionClock_;
        continue;
      }
      float wa = a.getInvMass(), wb = b ? b->getInvMass() : 0;
      bool pinnedOwn = j->own->pinned, pinnedOther = j->other && j->other->pinned;
      if (pinnedOwn != pinnedOther) (pinnedOwn ? wa : wb) *= kPinnedShare;
      if (wa + wb <= 0) continue;
      btVector3 fix = gap * ((len - kProjectionSlack) / len / (wa + wb));
      if (wa > 0) {
        a.getWorldTransform().setOrigin(a.getWorldTransform().getOrigin() + fix * wa);
        j->own->projectedAt = ++projectionClock_;
      }
      if (wb > 0) {
        b->getWorldTransform().setOrigin(b->getWorldTransform().getOrigin() - fix * wb);
        j->other->projectedAt = ++projectionClock_;
      }
      moved = true;
    }
    if (!moved) break;
  }
}

void PhysicsModule::JoinGroups(BodyRec& a, BodyRec& b) {
  if (a.group != 0 && a.group == b.group) return;
  int g = a.group ? a.group : (b.group ? b.group : nextGroup_++);
  int merged = a.group && b.group ? b.group : 0;  // two groups meet: b's joins a's
  auto put = [&](BodyRec& r) {
    r.group = g;
    r.rb->setUserIndex2(g);
  };
  put(a);
  put(b);
  if (merged)
    for (auto& s : bodies_)
      if (s.rec->group == merged) put(*s.rec);
  // Pairs made before the bodies were joined would keep colliding.
  btOverlappingPairCache* cache = world_->getPairCache();
  btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
  for (int i = pairs.size() - 1; i >= 0; --i) {
    btBroadphasePair& p = pairs[i];
    auto* oa = static_cast<btCollisionObject*>(p.m_pProxy0->m_clientObject);
    auto* ob = static_cast<btCollisionObject*>(p.m_pProxy1->m_clientObject);
    if (oa->getUserIndex2() == g && ob->getUserIndex2() == g)
      cache->removeOverlappingPair(p.m_pProxy0, p.m_pProxy1, dispatcher_.get());
  }
}

}  // namespace rc
