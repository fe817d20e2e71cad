// The system language and the codes that map onto the game's languages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/harness.h"
#include "platform/locale.h"

namespace rc::test {
namespace {

// Checks how locale codes become a Language, first through LanguageFromCode alone and then through
// SystemLanguage, which reads the process environment. The environment tests set LANG themselves
// and rely on the fixture to clear LANGUAGE beforehand and put both back afterwards. The last test
// adds a harness language option, which outranks the environment.
TEST(LocaleCodes, MapOntoTheLanguagesTheGameTellsApart) {
  struct Case {
    const char* code;
    Language language;
  };
  const Case cases[] = {
      {"en", Language::English},
      {"en-US", Language::English},
      {"fr_CA.UTF-8", Language::French},
      {"ru-RU", Language::Russian},
      {"ja", Language::Japanese},
      {"ko-KR", Language::Korean},
      {"zh-CN", Language::ChineseSimplified},
      {"zh_SG", Language::ChineseSimplified},
      {"zh", Language::ChineseSimplified},
      {"zh-Hans", Language::ChineseSimplified},
      {"zh_Hans", Language::ChineseSimplified},
      {"zh-TW", Language::ChineseTraditional},
      {"zh_HK.UTF-8", Language::ChineseTraditional},
      {"zh-Hant", Language::ChineseTraditional},
      {"zh-Hant-CN", Language::ChineseTraditional},  // the script wins over the region
      {"zh-Hans-TW", Language::ChineseSimplified},
      {"pt-BR", Language::Portuguese},
      {"pt_PT", Language::Portuguese},
      {"de", Language::Other},
      {"de_DE.UTF-8", Language::Other},
      {"es-MX", Language::Other},
      {"C", Language::Other},
      {"", Language::Other},
  };
  // The code is printed in quotes so that a failure on the empty string is still visible.
  for (const auto& c : cases) EXPECT_EQ(LanguageFromCode(c.code), c.language) << '"' << c.code << '"';
}

// Sets LANG and clears LANGUAGE for one test, restoring both after it.
class SystemLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    // The values are copied into strings because a later setenv or unsetenv may invalidate the
    // pointer from getenv. nullopt records a variable that was unset, as distinct from one set to
    // an empty string.
    for (const char* n : {"LANG", "LANGUAGE"})
      if (const char* v = std::getenv(n)) saved_.emplace_back(n, std::string(v));
      else saved_.emplace_back(n, std::nullopt);
    // A LANGUAGE value left over from the developer's shell could otherwise influence the answer
    // in place of LANG.
    unsetenv("LANGUAGE");
  }
  void TearDown() override {
    for (auto& [n, v] : saved_)
      if (v) setenv(n.c_str(), v->c_str(), 1);
      else unsetenv(n.c_str());
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(SystemLocale, ReadFromTheEnvironment) {
  struct Case {
    const char* lang;
    Language language;
  };
  const Case cases[] = {
      {"fr_FR.UTF-8", Language::French},     {"zh_TW.UTF-8", Language::ChineseTraditional},
      {"pt_BR.UTF-8", Language::Portuguese}, {"de_DE.UTF-8", Language::Other},
      {"C.UTF-8", Language::English},  // the system names no language
  };
  for (const auto& c : cases) {
    // LANG changes between rows within one process, so SystemLanguage must look at the environment
    // on each call; an answer kept from the first row would fail the second. C.UTF-8 gives English
    // here, although the bare code "C" maps to Other above.
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(SystemLanguage(), c.language) << c.lang;
  }
}

TEST_F(SystemLocale, TheEngineOverrideWins) {
  setenv("LANG", "fr_FR.UTF-8", 1);
  Harness::Options o;
  o.language = "zh-Hant";
  Harness h(o);
  EXPECT_EQ(SystemLanguage(), Language::ChineseTraditional);
  // The raw code ignores the override and comes back normalised: fr_FR.UTF-8 loses its encoding
  // and has its underscore turned into a hyphen.
  EXPECT_EQ(SystemLocaleCode(), "fr-FR") << "the system's own answer stays readable";
}

}  // namespace
}  // namespace rc::test
