/*
 * Walks from an object up through its parents and refuses interaction at the first enabled group
 * that is not interactable. Disabled groups are skipped, and having no group means yes.
 */
#include "platform/ui/canvas_group.h"

#include "platform/object.h"

namespace rc {

bool GroupsAllowInteraction(const GameObject& obj) {
  for (const GameObject* o = &obj; o; o = o->Parent())
    for (auto* g : o->GetComponents<CanvasGroup>())
      if (g->Enabled() && !g->interactable) return false;
  return true;
}

void CanvasGroup::Describe(ClassBuilder<CanvasGroup>& c) {
  c.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

RC_COMPONENT(CanvasGroup)

}  // namespace rc
