#include "ui_fixture.h"

namespace rc::test {
RC_COMPONENT(UiProbe)
}  // namespace rc::test
