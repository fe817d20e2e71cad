/*
 * Groups moving bodies into the islands that Bullet puts to sleep and wakes as one. Bodies are
 * numbered first, then two passes unite their tags in the same union-find: one over contact
 * manifolds, one over broadphase pairs for jointed bodies.
 */
#include "platform/physics/contact_islands.h"

#include "platform/physics/records.h"
#include "platform/physics/waking_dispatcher.h"

namespace rc::physics_detail {

namespace {

bool Jointed(const btCollisionObject* o) { return (o->getUserIndex() & kBody) && o->getUserIndex2() > 0; }

}  // namespace

void ContactIslands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
  // Tags as Bullet numbers them: moving bodies only, in the world's order.
  int index = 0;
  btCollisionObjectArray& objects = world->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    // Tags run from 0 without gaps because they index the union-find: a floor and three loose
    // bricks give tags 0 to 2 and a size of 3.
    if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
    o->setCompanionId(-1);
    o->setHitFraction(btScalar(1));
  }
  initUnionFind(index);
  auto* touches = static_cast<WakingDispatcher*>(dispatcher);
  const int manifolds = dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    if (!touches->TouchedRecently(*m)) continue;
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    // Static and kinematic objects don't merge, so two heaps on one floor stay separate islands.
    if (a->mergesSimulationIslands() && b->mergesSimulationIslands())
      getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
  }
  btOverlappingPairCache* cache = world->getPairCache();
  const btBroadphasePair* pairs = cache->getOverlappingPairArrayPtr();
  for (int i = 0, n = cache->getNumOverlappingPairs(); i < n; ++i) {
    const auto* a = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    // One jointed side is enough, so a loose brick whose box overlaps a ragdoll's joins its island
    // without touching it.
    if ((Jointed(a) || Jointed(b)) && a->mergesSimulationIslands() && b->mergesSimulationIslands())
      getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
  }
}

}  // namespace rc::physics_detail
