#include "settings/UAGlobals.h"

namespace rc {
RC_COMPONENT(UAGlobals)
}  // namespace rc
