#include "scenery/CamShake.h"

namespace rc {
RC_COMPONENT(CamShake)
}  // namespace rc
