/*
 * Finds the collider pairs that touch a trigger and turns changes between passes into enter and
 * exit events. CollectTriggerPairs contact-tests the triggers, then compares the sorted result
 * with pairs_, the set from the previous pass, to fill entered_ and left_. DeliverTriggerEvents
 * calls the handlers and empties both lists, so it belongs after one collection and before the
 * next, which would discard undelivered events.
 */
#include <algorithm>
#include <iterator>

#include "platform/physics/physics_module.h"

namespace rc {

using namespace physics_detail;

namespace {

// Creation order, unlike addresses, makes the event order repeatable. The set differences need
// both lists sorted by this same rule.
bool CreationBefore(const TriggerPair& x, const TriggerPair& y) {
  if (x.a != y.a) return x.a->CreationIndex() < y.a->CreationIndex();
  return x.b->CreationIndex() < y.b->CreationIndex();
}

// One form for both directions: indices 7 and 3 give the pair (3, 7) whichever collider was the
// trigger.
TriggerPair MakePair(Collider* x, Collider* y) {
  return x->CreationIndex() < y->CreationIndex() ? TriggerPair{x, y} : TriggerPair{y, x};
}

struct TriggerTest : btCollisionWorld::ContactResultCallback {
  PhysicsModule* module;
  ColliderRec* trigger;
  std::vector<TriggerPair>* out;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    int f = o->getUserIndex();
    if (f & kNoSolid) return false;
    // A trigger skips the body it is attached to; one without a body tests against any body that
    // has solids.
    if (f & kBody) return static_cast<BodyRec*>(o->getUserPointer()) != trigger->body || !trigger->body;
    // What remains is a static solid or another trigger, so two triggers can pair if at least one
    // has a body.
    auto* r = static_cast<ColliderRec*>(o->getUserPointer());
    if (!trigger->body && !r->body) return false;  // two fixed shapes never report
    if (r->body && r->body == trigger->body) return false;
    return r->obj != trigger->obj;
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet also reports near misses with a positive distance: a gap of 0.00005 counts, 0.01 does
    // not.
    if (cp.getDistance() > kTouch) return 0;
    // The trigger may come on either side, so it is recognised by address; the index must come
    // from the other side, where it tells a compound's children apart.
    bool firstIsTrigger = w0->getCollisionObject() == trigger->own.get();
    const btCollisionObject* other = firstIsTrigger ? w1->getCollisionObject() : w0->getCollisionObject();
    int index = firstIsTrigger ? index1 : index0;
    Collider* c = module->ColliderOf(other, index);
    if (!c || c == trigger->comp || &c->Owner() == trigger->obj) return 0;
    if (!module->LayersCollide(trigger->obj->Layer(), c->Owner().Layer())) return 0;
    // Several contact points, or two triggers finding each other, push the same pair repeatedly;
    // the collector removes duplicates.
    out->push_back(MakePair(trigger->comp, c));
    return 0;
  }
};

}  // namespace

void PhysicsModule::CollectTriggerPairs() {
  nextPairs_.clear();
  for (size_t i = 0; i < own_.size(); ++i) {
    ColliderRec* c = own_[i];
    if (!(c->own->getUserIndex() & kTrigger)) continue;
    TriggerTest test;
    test.module = this;
    test.trigger = c;
    test.out = &nextPairs_;
    // This only appends pairs; handlers run later, outside Bullet's traversal.
    world_->contactTest(c->own.get(), test);
  }
  std::sort(nextPairs_.begin(), nextPairs_.end(), CreationBefore);
  nextPairs_.erase(std::unique(nextPairs_.begin(), nextPairs_.end()), nextPairs_.end());
  entered_.clear();
  left_.clear();
  // If pairs_ holds P and Q and the new list Q and R, R has entered, P has left, and Q causes no
  // event.
  std::set_difference(nextPairs_.begin(), nextPairs_.end(), pairs_.begin(), pairs_.end(), std::back_inserter(entered_),
                      CreationBefore);
  std::set_difference(pairs_.begin(), pairs_.end(), nextPairs_.begin(), nextPairs_.end(), std::back_inserter(left_),
                      CreationBefore);
  pairs_.swap(nextPairs_);
}

void PhysicsModule::ForgetPairsOf(Collider* c) {
  auto involves = [c](const TriggerPair& p) { return p.a == c || p.b == c; };
  // Dropping the pairs here means the next comparison reports no exit for this collider. remove_if
  // keeps the order, so pairs_ stays sorted.
  pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), involves), pairs_.end());
}

void PhysicsModule::DeliverTriggerEvents() {
  // Handlers may switch objects off, remove them or add components, but nothing they can call
  // touches entered_ / left_; receivers are copied per call and checked just before each hook.
  // A collider that went away during delivery, or whose object is to be removed at the end of
  // the frame, hears nothing more.
  auto deliver = [this](Collider* self, Collider* other, bool enter) {
    if (!self->rec_ || self->Owner().IsRemovalPending()) return;
    receivers_.clear();
    for (auto& comp : self->Owner().Components()) receivers_.push_back(comp.get());
    for (size_t i = 0; i < receivers_.size(); ++i) {
      Component* r = receivers_[i];
      if (!r->IsActiveAndEnabled()) continue;
      if (enter) r->OnTriggerEnter(*other);
      else r->OnTriggerExit(*other);
    }
  };
  // Enters go out before exits, and within a pair the collider created first hears first.
  for (const TriggerPair& p : entered_) {
    deliver(p.a, p.b, true);
    deliver(p.b, p.a, true);
  }
  for (const TriggerPair& p : left_) {
    deliver(p.a, p.b, false);
    deliver(p.b, p.a, false);
  }
  entered_.clear();
  left_.clear();
}

}  // namespace rc
