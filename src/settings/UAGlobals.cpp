/*
 * Pushes AllWhiteColor into the static, then into AllWhiteMaterial if set.
 */
#include "settings/UAGlobals.h"

namespace rc {

RC_COMPONENT(UAGlobals)

void UAGlobals::Update() {
  AllWhiteColorGlobal = AllWhiteColor;
  if (AllWhiteMaterial) AllWhiteMaterial->color = AllWhiteColor;
}

}  // namespace rc
