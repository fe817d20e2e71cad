/*
 * Gives out storage for rigid bodies, taking a freed cell before a new one; chunks never move, so
 * a body's address holds until Free.
 */
#include "platform/physics/body_pool.h"

namespace rc::physics_detail {

btRigidBody* BodyPool::Make(const btRigidBody::btRigidBodyConstructionInfo& info) {
  Cell* cell;
  if (!free_.empty()) {
    cell = free_.back();
    free_.pop_back();
  } else {
    // Starts equal, so the first call allocates.
    if (usedInLast_ == kChunk) {
      chunks_.push_back(std::unique_ptr<Cell[]>(new Cell[kChunk]));
      usedInLast_ = 0;
    }
    cell = &chunks_.back()[usedInLast_++];
  }
  return new (cell->bytes) btRigidBody(info);
}

void BodyPool::Free(btRigidBody* rb) {
  rb->~btRigidBody();
  free_.push_back(reinterpret_cast<Cell*>(rb));
}
}  // namespace rc::physics_detail
