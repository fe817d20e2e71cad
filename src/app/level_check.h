#pragma once
// rubblecity --check-levels: loads every level of the main mode and reports what would spoil it.
#include <ostream>
#include <string>

namespace rc::app {

/// Checks the levels under `contentDir` (the build's content/ when empty). Prints every fault as
/// "file: JSON path: what", then one line per level; returns the number of faults.
int CheckLevels(const std::string& contentDir, std::ostream& out);

}  // namespace rc::app
