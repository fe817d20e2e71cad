#include "rockets/KillAll.h"

#include "platform/physics.h"
#include "platform/scene.h"

namespace rc {

RC_COMPONENT(KillAll)

void KillAll::OnTriggerEnter(Collider& other) {
  // "BitBlocks" (loose building blocks) stay: the tag differs by one letter on purpose.
  GameObject& o = other.Owner();
  if (o.CompareTag("BitBlock") || o.CompareTag("New")) Destroy(&o);
}

}  // namespace rc
