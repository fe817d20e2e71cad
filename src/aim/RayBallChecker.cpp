#include "aim/RayBallChecker.h"

namespace rc {
RC_COMPONENT(RayBallChecker)
}  // namespace rc
