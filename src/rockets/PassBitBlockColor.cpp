#include "rockets/PassBitBlockColor.h"

#include "platform/scene.h"
#include "settings/ColorMyBlocks.h"
#include "settings/UAGlobals.h"

namespace rc {

RC_COMPONENT(PassBitBlockColor)

void PassBitBlockColor::Describe(ClassBuilder<PassBitBlockColor>& c) {
  c.Field("BitBlockPassCol", &PassBitBlockColor::BitBlockPassCol)
      .Field("ExplodingBitBlocks", &PassBitBlockColor::ExplodingBitBlocks)
      .Field("SpawnBitBlockPoints", &PassBitBlockColor::SpawnBitBlockPoints)
      .Field("WindowList", &PassBitBlockColor::WindowList)
      .Field("DoThisOnce", &PassBitBlockColor::DoThisOnce)
      .Field("Rubble", &PassBitBlockColor::Rubble)
      .Field("RubbleSpawnPoint", &PassBitBlockColor::RubbleSpawnPoint)
      .Field("HasWindows", &PassBitBlockColor::HasWindows);
  c.Method("ExplodeThisPart", &PassBitBlockColor::ExplodeThisPart);
}

void PassBitBlockColor::Start() {
  if (!WindowList.empty()) HasWindows = true;
}

namespace {
// The colour is written between the copy and its first frame, which is when the pieces paint.
void SpawnColoured(TemplateRef tmpl, const GameObject& at, Color color) {
  GameObject* copy = Instantiate(tmpl, at.Position(), at.Rotation());
  if (!copy) return;
  if (auto* paint = copy->GetComponent<ColorMyBlocks>()) paint->PassedColor = color;
}
}  // namespace

void PassBitBlockColor::ExplodeThisPart() {
  if (DoThisOnce != 0) return;
  DoThisOnce = 1;
  if (UAGlobals::AllWhiteBuildings) BitBlockPassCol = UAGlobals::AllWhiteColorGlobal;

  for (const Ref<GameObject>& point : SpawnBitBlockPoints)
    if (GameObject* p = point.Get()) SpawnColoured(ExplodingBitBlocks, *p, BitBlockPassCol);

  if (HasWindows)
    for (const Ref<GameObject>& window : WindowList)
      if (GameObject* w = window.Get()) Destroy(w);

  if (GameObject* p = RubbleSpawnPoint.Get()) SpawnColoured(Rubble, *p, BitBlockPassCol);

  Owner().SetActive(false);
}

}  // namespace rc
