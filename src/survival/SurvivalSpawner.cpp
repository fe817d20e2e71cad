#include "survival/SurvivalSpawner.h"

namespace rc {
RC_COMPONENT(SurvivalSpawner)
}  // namespace rc
