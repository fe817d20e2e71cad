/*
 * Sends one line at a time to std::cerr, adding the newline itself.
 */
#include "platform/log.h"

#include <iostream>

namespace rc {

void DebugLog(std::string_view line) { std::cerr << line << "\n"; }

}  // namespace rc
