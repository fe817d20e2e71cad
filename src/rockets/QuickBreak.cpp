#include "rockets/QuickBreak.h"

#include "platform/physics.h"
#include "platform/scene.h"

namespace rc {

RC_COMPONENT(QuickBreak)

void QuickBreak::Describe(ClassBuilder<QuickBreak>& c) {
  c.Field("Bits", &QuickBreak::Bits);
  c.Method("BreakDown", &QuickBreak::BreakDown);
}

void QuickBreak::BreakDown() {
  // No once-only flag: two blasts of one frame may both call this before the body is gone, and
  // every step below is harmless to repeat.
  if (auto* rb = GetComponent<Rigidbody>()) Owner().RemoveComponent(rb);
  if (GameObject* whole = Owner().Child(0)) Destroy(whole);
  if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
  for (const Ref<GameObject>& bit : Bits) {
    GameObject* b = bit.Get();
    if (!b) continue;
    b->DetachToRoot();
    if (auto* rb = b->GetComponent<Rigidbody>()) rb->SetIsKinematic(false);
    b->SetActive(true);
  }
}

}  // namespace rc
