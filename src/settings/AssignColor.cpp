/*
 * Chooses one colour at start and writes it to the material of each listed object; changing the
 * switch later repaints nothing here.
 */
#include "settings/AssignColor.h"

#include "level/GameManager.h"
#include "platform/render.h"

namespace rc {

RC_COMPONENT(AssignColor)

void AssignColor::Describe(ClassBuilder<AssignColor>& c) {
  c.Field("CpiColor", &AssignColor::CpiColor)
      .Field("ActualColor", &AssignColor::ActualColor)
      .Field("AllChildren", &AssignColor::AllChildren);
}

void AssignColor::Start() {
  const Color paint = GameManager::CpiColor ? CpiColor : ActualColor;
  for (const Ref<GameObject>& child : AllChildren) {
    GameObject* o = child.Get();
    // Empty entries are skipped, so gaps in the list are harmless.
    if (!o) continue;
    if (auto* mr = o->GetComponent<MeshRenderer>()) mr->GetMaterial()->color = paint;
  }
}

}  // namespace rc
