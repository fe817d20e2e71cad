#include "shop/UpGradeManager.h"

namespace rc {
RC_COMPONENT(UpGradeManager)
}  // namespace rc
