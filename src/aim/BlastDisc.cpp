#include "aim/BlastDisc.h"

#include "platform/physics.h"
#include "shop/UpGradeManager.h"
#include "targets/TargetMark.h"

namespace rc {

RC_COMPONENT(BlastDisc)

void BlastDisc::Describe(ClassBuilder<BlastDisc>&) {}

void BlastDisc::Update() {
  // The blast takes its radius from the upgrades when it goes off; the disc follows the same
  // value, so an upgrade bought between shots shows at once. The disc art is one unit across
  // its radius.
  const float r = UpGradeManager::BlastRadius;
  if (r != shownRadius_) {
    Owner().SetLocalScale(Vec3(r));
    shownRadius_ = r;
  }
  // The same sphere the blast looks round in, so what lights up is what the blast would find.
  Physics::OverlapSphere(Owner().Position(), r, found_);
  for (Collider* c : found_) {
    GameObject& o = c->Owner();
    if (!o.CompareTag("Criminal")) continue;
    if (auto* mark = o.GetComponent<TargetMark>()) mark->Light();
  }
}

}  // namespace rc
