#include "level/ProgressionManager.h"

namespace rc {
RC_COMPONENT(ProgressionManager)
}  // namespace rc
