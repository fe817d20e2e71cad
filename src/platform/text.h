#pragma once
// Numbers to text and back, the way labels show them.
#include <string>
#include <string_view>

namespace rc::Format {

std::string FromInt(int v);
/// Shortest text that reads back as the same float: 70, 12.1, 0.05.
std::string FromFloat(float v);
/// With a pattern: "0" (rounded to a whole number) or "0.0" (one decimal).
std::string FromFloat(float v, std::string_view pattern);
/// Parses a decimal integer; `ok` is false (and 0 returned) for anything else.
int ParseInt(std::string_view s, bool* ok = nullptr);

}  // namespace rc::Format
