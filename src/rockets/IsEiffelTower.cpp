/*
 * Swaps a landmark for its prebuilt broken child: the child is detached, coloured and shown, then
 * the landmark is switched off. DoThisOnce guards the swap against repeated blasts.
 */
#include "rockets/IsEiffelTower.h"

#include "settings/ColorMyBlocks.h"
#include "settings/UAGlobals.h"

namespace rc {

RC_COMPONENT(IsEiffelTower)

void IsEiffelTower::Describe(ClassBuilder<IsEiffelTower>& c) {
  c.Field("DoThisOnce", &IsEiffelTower::DoThisOnce)
      .Field("BlockPop", &IsEiffelTower::BlockPop)
      .Field("BitBlockPassCol", &IsEiffelTower::BitBlockPassCol);
  c.Method("ExplodeThisPart", &IsEiffelTower::ExplodeThisPart);
}

void IsEiffelTower::ExplodeThisPart() {
  if (DoThisOnce != 0) return;
  DoThisOnce = 1;
  if (UAGlobals::AllWhiteBuildings) BitBlockPassCol = UAGlobals::AllWhiteColorGlobal;

  if (GameObject* pop = BlockPop.Get()) {
    // Out from under the landmark first: switching the landmark off would hide its children.
    pop->DetachToRoot();
    // The colour goes in before activation because the pieces paint themselves on their first
    // frame.
    if (auto* paint = pop->GetComponent<ColorMyBlocks>()) paint->PassedColor = BitBlockPassCol;
    pop->SetActive(true);
  }
  Owner().SetActive(false);
}

}  // namespace rc
