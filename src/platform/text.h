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

/// The text of a label that shows a number after some words ("LEVEL 3", "x 1.2"), for a label
/// written every frame: formatted again only when the number, the words or the pattern change.
class NumberText {
 public:
  /// `words` then the number as FromFloat writes it (`pattern` empty: its shortest form).
  const std::string& Of(std::string_view words, float v, std::string_view pattern = {});

 private:
  bool made_ = false;
  float value_ = 0;
  std::string words_, pattern_, text_;
};

}  // namespace rc::Format
