#pragma once
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace rc::physics_detail {

// Bodies live side by side in chunks, in creation order, so that the solver's walks over them
// stay in cache instead of hopping between the game objects allocated in between.
class BodyPool {
 public:
  btRigidBody* Make(const btRigidBody::btRigidBodyConstructionInfo& info);
  void Free(btRigidBody* rb);

 private:
  static constexpr int kChunk = 256;
  struct alignas(16) Cell {
    unsigned char bytes[sizeof(btRigidBody)];
  };
  std::vector<std::unique_ptr<Cell[]>> chunks_;
  std::vector<Cell*> free_;
  int usedInLast_ = kChunk;
};

}  // namespace rc::physics_detail
