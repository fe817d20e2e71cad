#include "settings/ColorMyBlocks.h"

#include "platform/render.h"

namespace rc {

RC_COMPONENT(ColorMyBlocks)

void ColorMyBlocks::Describe(ClassBuilder<ColorMyBlocks>& c) {
  c.Field("PassedColor", &ColorMyBlocks::PassedColor).Field("BitBlocks", &ColorMyBlocks::BitBlocks);
}

void ColorMyBlocks::Start() {
  for (const Ref<GameObject>& piece : BitBlocks) {
    GameObject* o = piece.Get();
    if (!o) continue;  // a piece already removed (by a removal volume) has nothing left to paint
    if (auto* mr = o->GetComponent<MeshRenderer>()) mr->GetMaterial()->color = PassedColor;
  }
}

}  // namespace rc
