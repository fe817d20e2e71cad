// The analytics stand-ins: what they record, and how the key is chosen and kept out of logs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/analytics.h"
#include "platform/harness.h"
#include "platform/services/jsonl.h"

namespace {

// Checks the analytics and progression recorders by running them in a harness and reading back the
// JSON lines they write to its data directory. ReadLines turns such a file into a list whose order
// is the order of the calls, so a test can check both the content and the sequence. The key tests
// need no harness: they call the key functions directly and use EnvVar to change the environment
// for one scope.
std::vector<nlohmann::json> ReadLines(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
  return out;
}

// Sets an environment variable for one scope.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    // The old value is copied because the pointer from getenv may stop being valid once the
    // variable is changed. had_ tells a variable that was unset from one that was set but empty.
    if (const char* old = std::getenv(name)) saved_ = old, had_ = true;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvVar() {
    if (had_) setenv(name_, saved_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object. The tests pass string
  // literals.
  const char* name_;
  std::string saved_;
  bool had_ = false;
};

// The inner scopes matter: each EnvVar puts the old value back before the next one saves it. A
// null value removes the variable, which reveals the build setting, and an empty one must give
// that same result.
TEST(AnalyticsKey, EnvironmentOverridesTheBuildSettingOnlyWhenNotEmpty) {
  {
    EnvVar env("RUBBLE_ANALYTICS_KEY", "ABCDEFGHIJ0123456789");
    EXPECT_EQ(rc::Analytics::ConfiguredApiKey(), "ABCDEFGHIJ0123456789");
  }
  std::string build;
  {
    EnvVar env("RUBBLE_ANALYTICS_KEY", nullptr);
    build = rc::Analytics::ConfiguredApiKey();
  }
  EnvVar env("RUBBLE_ANALYTICS_KEY", "");
  EXPECT_EQ(rc::Analytics::ConfiguredApiKey(), build);
}

// The bad keys are 19 and 21 characters long, in lower case, 20 long but with a dash, and empty.
TEST(AnalyticsKey, WellFormedKeysAreTwentyUpperCaseLettersOrDigits) {
  struct Case {
    const char* key;
    bool ok;
  } cases[] = {{"ABCDEFGHIJ0123456789", true},  {"ABCDEFGHIJ012345678", false},  {"ABCDEFGHIJ0123456789X", false},
               {"abcdefghij0123456789", false}, {"ABCDEFGHIJ-123456789", false}, {"", false}};
  for (auto& c : cases) EXPECT_EQ(rc::Analytics::IsWellFormedKey(c.key), c.ok) << c.key;
}

// The two keys differ in their last character alone, so a fingerprint made from the beginning of a
// key would fail here.
TEST(AnalyticsKey, FingerprintTellsKeysApartWithoutHoldingThem) {
  std::string a = rc::services::Fingerprint("ABCDEFGHIJ0123456789");
  std::string b = rc::services::Fingerprint("ABCDEFGHIJ0123456788");
  EXPECT_EQ(a, rc::services::Fingerprint("ABCDEFGHIJ0123456789"));
  EXPECT_NE(a, b);
  EXPECT_LE(a.size(), 12u);
  EXPECT_EQ(a.find("ABCD"), std::string::npos);
}

// What the start line says about the key, by the key given.
TEST(AnalyticsService, StartLineDescribesTheKeyNeverQuotesIt) {
  struct Case {
    std::string key;
    std::string logged;
  } cases[] = {{"", "not set"},
               {"short-secret-value", "malformed"},
               {"ABCDEFGHIJ0123456789", rc::services::Fingerprint("ABCDEFGHIJ0123456789")}};
  for (auto& c : cases) {
    // A new harness for each case gives it a log of its own, which is why exactly one line is
    // expected.
    rc::Harness h;
    rc::Analytics::Start(rc::Analytics::StartConfig(), c.key);
    auto lines = ReadLines(h.DataDir() + "/analytics.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["key"], c.logged) << c.key;
    EXPECT_EQ(lines[0]["logLevel"], "error");
    EXPECT_EQ(lines[0]["crashReporting"], false);
  }
}

// Two events and two calls to Start make four lines, but EventCount() counts the events alone and
// gives 2.
TEST(AnalyticsService, EventsBeforeStartAreKeptAndMarkedAndASecondStartIsIgnored) {
  rc::Harness h;
  rc::Analytics::LogEvent("early");
  rc::Analytics::Start(rc::Analytics::StartConfig().SetLogLevel(rc::Analytics::LogLevel::Info), "ABCDEFGHIJ0123456789");
  rc::Analytics::Start(rc::Analytics::StartConfig(), "ABCDEFGHIJ0123456789");
  rc::Analytics::LogEvent("late");
  auto lines = ReadLines(h.DataDir() + "/analytics.jsonl");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["name"], "early");
  EXPECT_EQ(lines[0]["beforeStart"], true);
  EXPECT_EQ(lines[1]["event"], "start");
  EXPECT_EQ(lines[2]["event"], "start_ignored");
  EXPECT_EQ(lines[3]["name"], "late");
  EXPECT_FALSE(lines[3].contains("beforeStart"));
  EXPECT_EQ(rc::Analytics::EventCount(), 2);
}

// The first event comes before Initialize and is kept with a mark, so it stays ahead of the
// "initialize" line.
TEST(ProgressionService, RecordsStatusAndNameInOrder) {
  rc::Harness h;
  rc::Progression::AddEvent(rc::Progression::Status::Start, "Level 1");
  rc::Progression::Initialize();
  rc::Progression::AddEvent(rc::Progression::Status::Fail, "Level 1");
  rc::Progression::AddEvent(rc::Progression::Status::Complete, "Level 1");
  auto lines = ReadLines(h.DataDir() + "/progression.jsonl");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["beforeInitialize"], true);
  EXPECT_EQ(lines[1]["event"], "initialize");
  EXPECT_EQ(lines[2]["status"], "fail");
  EXPECT_EQ(lines[3]["status"], "complete");
  EXPECT_EQ(lines[3]["name"], "Level 1");
  EXPECT_TRUE(rc::Progression::Initialized());
}

}  // namespace
