#include "platform/text.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace rc::Format {

namespace {

// A finite, non-zero magnitude as decimal digits: value = d0.d1d2... x 10^exponent.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// The fewest significant digits that read back as the same float. std::to_chars would do this
// directly, but the browser toolchain's standard library has no floating-point to_chars, so we
// try each precision; a float never needs more than 9 digits.
Decimal ShortestDigits(float magnitude) {
  char buf[32];
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(magnitude));
    if (precision == 9 || std::strtof(buf, nullptr) == magnitude) break;
  }
  // buf is "d[.ddd]e[+-]xx"; the decimal point follows the locale, so skip any non-digit.
  Decimal d;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
  }
  if (*p == 'e') d.exponent = std::atoi(p + 1);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

const char* NonFinite(float v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Infinity" : "Infinity";
}

// Game values (coins, speeds, radii, prices) sit well inside this window and always print
// without an exponent; only values far outside it switch to scientific notation.
constexpr int kMinFixedExponent = -6;
constexpr int kMaxFixedExponent = 15;

std::string Fixed(const Decimal& d) {
  const int n = static_cast<int>(d.digits.size());
  const int e = d.exponent;
  if (e >= n - 1) return d.digits + std::string(static_cast<size_t>(e - (n - 1)), '0');
  if (e >= 0) return d.digits.substr(0, static_cast<size_t>(e + 1)) + "." + d.digits.substr(static_cast<size_t>(e + 1));
  return "0." + std::string(static_cast<size_t>(-e - 1), '0') + d.digits;
}

std::string Scientific(const Decimal& d) {
  std::string s(1, d.digits[0]);
  if (d.digits.size() > 1) s += "." + d.digits.substr(1);
  return s + "e" + std::to_string(d.exponent);
}

// Number of decimals a pattern asks for: "0" -> 0, "0.0" -> 1, "0.00" -> 2; -1 if unknown.
int PatternDecimals(std::string_view pattern) {
  if (pattern.empty() || pattern[0] != '0') return -1;
  if (pattern.size() == 1) return 0;
  if (pattern[1] != '.' || pattern.size() == 2) return -1;
  for (size_t i = 2; i < pattern.size(); ++i) {
    if (pattern[i] != '0') return -1;
  }
  return static_cast<int>(pattern.size() - 2);
}

}  // namespace

std::string FromInt(int v) { return std::to_string(v); }

std::string FromFloat(float v) {
  if (!std::isfinite(v)) return NonFinite(v);
  // Negative zero reads back equal to zero, and a label showing "-0" would look broken.
  if (v == 0.0f) return "0";
  const Decimal d = ShortestDigits(std::fabs(v));
  const bool fixed = d.exponent >= kMinFixedExponent && d.exponent < kMaxFixedExponent;
  return (v < 0 ? "-" : "") + (fixed ? Fixed(d) : Scientific(d));
}

std::string FromFloat(float v, std::string_view pattern) {
  const int decimals = PatternDecimals(pattern);
  assert(decimals >= 0 && "number pattern must be \"0\" or \"0.\" followed by zeros");
  if (decimals < 0) return FromFloat(v);
  if (!std::isfinite(v)) return NonFinite(v);

  // Round the shortest decimal form, not the float's binary value: 0.35f is stored as
  // 0.3499999940..., yet the number everyone sees is 0.35, which rounds half away to 0.4.
  std::string scaled;  // the rounded magnitude times 10^decimals, as digits
  if (v != 0.0f) {
    const Decimal d = ShortestDigits(std::fabs(v));
    const int n = static_cast<int>(d.digits.size());
    const int keep = d.exponent + 1 + decimals;  // digits left of the rounding point
    if (keep >= n) {
      scaled = d.digits + std::string(static_cast<size_t>(keep - n), '0');
    } else if (keep >= 0) {
      scaled = d.digits.substr(0, static_cast<size_t>(keep));
      if (d.digits[static_cast<size_t>(keep)] >= '5') {
        int i = static_cast<int>(scaled.size()) - 1;
        for (; i >= 0 && scaled[static_cast<size_t>(i)] == '9'; --i) scaled[static_cast<size_t>(i)] = '0';
        if (i >= 0) {
          ++scaled[static_cast<size_t>(i)];
        } else {
          scaled.insert(scaled.begin(), '1');
        }
      }
    }
    // keep < 0: the value is below half of the last shown decimal and rounds to zero.
  }
  const bool zero = scaled.find_first_not_of('0') == std::string::npos;
  if (scaled.size() < static_cast<size_t>(decimals) + 1) {
    scaled.insert(0, static_cast<size_t>(decimals) + 1 - scaled.size(), '0');
  }
  if (decimals > 0) scaled.insert(scaled.size() - static_cast<size_t>(decimals), ".");
  return (v < 0 && !zero ? "-" : "") + scaled;
}

const std::string& NumberText::Of(std::string_view words, float v, std::string_view pattern) {
  if (made_ && v == value_ && words == words_ && pattern == pattern_) return text_;
  made_ = true;
  value_ = v;
  words_ = words;
  pattern_ = pattern;
  text_ = words_ + (pattern.empty() ? FromFloat(v) : FromFloat(v, pattern));
  return text_;
}

int ParseInt(std::string_view s, bool* ok) {
  // Strict: surrounding spaces, a lone sign or trailing characters are not a number, so that
  // a typo in a script or a field is reported instead of half read.
  if (ok) *ok = false;
  size_t start = 0;
  if (!s.empty() && s[0] == '+') {
    start = 1;  // from_chars takes '-' but not '+'
    if (s.size() > 1 && s[1] == '-') return 0;
  }
  int value = 0;
  const char* first = s.data() + start;
  const char* last = s.data() + s.size();
  if (first == last) return 0;
  const auto [end, ec] = std::from_chars(first, last, value, 10);
  if (ec != std::errc() || end != last) return 0;
  if (ok) *ok = true;
  return value;
}

}  // namespace rc::Format
