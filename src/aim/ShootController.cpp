#include "aim/ShootController.h"

namespace rc {
RC_COMPONENT(ShootController)
}  // namespace rc
