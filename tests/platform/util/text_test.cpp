/*
 * Checks the conversions between numbers and the text a player reads. Most tests walk a table of
 * inputs with the exact text or value expected, and two send numbers out as text and back to show
 * that nothing is lost. The tests share no state; only the last one depends on the order of its
 * steps, because it asks one object repeatedly.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

struct FloatCase {
  float value;
  const char* text;
};

// Very large and very small values switch to an exponent: 0.000001 is still written out, 1e-7 is
// not. The exponent has no plus sign or padding, and negative zero loses its sign.
TEST(Text, FromFloatGivesTheShortestPlainForm) {
  const FloatCase cases[] = {
      {70.0f, "70"},
      {12.1f, "12.1"},
      {0.05f, "0.05"},
      {1100.0f, "1100"},
      {-3.5f, "-3.5"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {0.1f, "0.1"},
      {1.0f / 3.0f, "0.33333334"},
      {99999.0f, "99999"},
      {123456.79f, "123456.79"},
      {16777216.0f, "16777216"},
      {0.001f, "0.001"},
      {1e-6f, "0.000001"},
      {-250000000.0f, "-250000000"},
      {1e20f, "1e20"},
      {3.4028235e38f, "3.4028235e38"},
      {1e-7f, "1e-7"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
  };
  for (const auto& c : cases) EXPECT_EQ(rc::Format::FromFloat(c.value), c.text) << "value " << c.value;
}

// Starts at the smallest subnormal and stops before the pattern of infinity. The step gives about
// 80 samples per exponent, some 20,000 in all, each tried with both signs.
TEST(Text, FromFloatReadsBackAsTheSameFloat) {
  // Walk the bit patterns of finite floats in coarse steps: every exponent and many mantissas.
  for (uint64_t bits = 1; bits < 0x7f800000u; bits += 104729) {
    float v;
    const auto b = static_cast<uint32_t>(bits);
    // Copying the bytes reinterprets the bits without breaking the aliasing rules, as a pointer
    // cast would.
    std::memcpy(&v, &b, sizeof v);
    for (float x : {v, -v}) {
      const std::string s = rc::Format::FromFloat(x);
      ASSERT_EQ(std::strtof(s.c_str(), nullptr), x) << s;
    }
  }
}

struct PatternCase {
  float value;
  const char* pattern;
  const char* text;
};

// The zeros after the point set the number of decimals. Rounding starts from the shortest decimal
// form, not the stored binary value, which is why 1e20f shows as a one with twenty zeros. A result
// that rounds to zero carries no minus sign.
TEST(Text, FromFloatWithPatternRoundsHalfAwayFromZero) {
  const PatternCase cases[] = {
      {2.5f, "0", "3"},
      {-2.5f, "0", "-3"},
      {2.49f, "0", "2"},
      {0.5f, "0", "1"},
      {-0.4f, "0", "0"},
      {1234.0f, "0", "1234"},
      {99999.5f, "0", "100000"},
      {0.0f, "0", "0"},
      {1e20f, "0", "100000000000000000000"},
      {0.05f, "0.0", "0.1"},
      // Stored as 0.34999999...; the player sees 0.35, which must not show as 0.3.
      {0.35f, "0.0", "0.4"},
      {12.0f, "0.0", "12.0"},
      {-0.04f, "0.0", "0.0"},
      {9.96f, "0.0", "10.0"},
      {-1.25f, "0.0", "-1.3"},
      {0.004f, "0.0", "0.0"},
      {3.14159f, "0.00", "3.14"},
      {std::numeric_limits<float>::quiet_NaN(), "0", "NaN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rc::Format::FromFloat(c.value, c.pattern), c.text) << c.value << " with " << c.pattern;
  }
}

struct IntCase {
  const char* text;
  bool ok;
  int value;
};

// Out-of-range numbers fail like malformed ones: the result is 0, not the nearest limit, so only
// the flag tells a failure from a real "0".
TEST(Text, ParseIntAcceptsOnlyAWholeDecimalNumber) {
  const IntCase cases[] = {
      {"0", true, 0},
      {"42", true, 42},
      {"-17", true, -17},
      {"+5", true, 5},
      {"007", true, 7},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, std::numeric_limits<int>::min()},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"1.0", false, 0},
      {"abc", false, 0},
      {"12a", false, 0},
      {"-", false, 0},
      {"+", false, 0},
      {"+-1", false, 0},
      {"--1", false, 0},
      {"0x10", false, 0},
  };
  for (const auto& c : cases) {
    // Preset to the wrong answer, so the test passes only if ParseInt writes the flag on success
    // and on failure.
    bool ok = !c.ok;
    EXPECT_EQ(rc::Format::ParseInt(c.text, &ok), c.value) << '"' << c.text << '"';
    EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
  }
  EXPECT_EQ(rc::Format::ParseInt("-8"), -8);  // ok is optional
}

// The smallest int is the hard case, since its magnitude does not fit in a positive int.
TEST(Text, ParseIntReadsWhatFromIntWrites) {
  for (int v : {0, 1, -1, 57, -99999, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
    bool ok = false;
    EXPECT_EQ(rc::Format::ParseInt(rc::Format::FromInt(v), &ok), v);
    EXPECT_TRUE(ok);
  }
}

TEST(Text, NumberTextFollowsTheNumberTheWordsAndThePattern) {
  // Asked every frame with whatever the label shows now: each change of any part must show.
  struct Step {
    const char* words;
    float value;
    const char* pattern;
    const char* text;
  } steps[] = {
      {"LEVEL ", 1, "", "LEVEL 1"},   {"LEVEL ", 1, "", "LEVEL 1"},        {"LEVEL ", 2, "", "LEVEL 2"},
      {"NIVEAU ", 2, "", "NIVEAU 2"}, {"NIVEAU ", 2, "0.0", "NIVEAU 2.0"}, {"", 2.25f, "0.0", "2.3"},
  };
  // One object serves all steps, so text kept from an earlier step would show up as a mismatch.
  // The second step repeats the first to cover unchanged input.
  rc::Format::NumberText label;
  for (const Step& s : steps) EXPECT_EQ(label.Of(s.words, s.value, s.pattern), s.text) << s.text;
}

}  // namespace
