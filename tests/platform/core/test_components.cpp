/*
 * Registers the header's five components once, in a single source file.
 */
#include "test_components.h"

namespace rc::test {
RC_COMPONENT(Probe)
RC_COMPONENT(Ticker)
RC_COMPONENT(EarlyBird)
RC_COMPONENT(SelfSwitchOff)
RC_COMPONENT(Tally)
}  // namespace rc::test
