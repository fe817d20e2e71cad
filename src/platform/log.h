#pragma once
#include <string_view>

namespace rc {

/// A debug log line (to standard error, so that machine-read output stays clean).
void DebugLog(std::string_view line);

}  // namespace rc
