// Analytics start-up: the key reaches the service, the events reach the log, and the key
// itself reaches no log at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ads/AnalyticsInit.h"
#include "platform/analytics.h"
#include "platform/harness.h"
#include "platform/services/jsonl.h"

namespace {

// Made up for this test; it has the service's form so that the service accepts it.
constexpr const char* kKey = "Q7RUBBLE4TEST9KEY2XZ";

// Each line must be a complete JSON value of its own: a blank or malformed one makes parse throw,
// which fails the test. A file that cannot be opened gives an empty vector, so it shows up at the
// size check in the caller.
std::vector<nlohmann::json> ReadLines(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
  return out;
}

class AnalyticsInitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old value is copied at once because setenv may invalidate the pointer that getenv
    // returned. hadKey_ keeps a variable that was set but empty apart from one that was not set,
    // so TearDown can restore either state exactly.
    const char* old = std::getenv("RUBBLE_ANALYTICS_KEY");
    if (old) saved_ = old;
    hadKey_ = old != nullptr;
    setenv("RUBBLE_ANALYTICS_KEY", kKey, 1);
  }
  void TearDown() override {
    if (hadKey_) setenv("RUBBLE_ANALYTICS_KEY", saved_.c_str(), 1);
    else unsetenv("RUBBLE_ANALYTICS_KEY");
  }

 private:
  std::string saved_;
  bool hadKey_ = false;
};

TEST_F(AnalyticsInitTest, StartsWithTheKeyAndLogsEventsWithoutEverWritingTheKey) {
  // Capturing starts before the harness is built and ends after it is destroyed, so output from
  // start-up and shutdown is searched for the key too.
  testing::internal::CaptureStderr();
  std::string dataDir;
  {
    rc::Harness::Options o;
    o.scene = "AdsTest";
    // Keep the data directory after the harness goes, to read every file it wrote.
    dataDir = (std::filesystem::temp_directory_path() / ("rubble-analytics-" + std::to_string(::getpid()))).string();
    // The process id keeps parallel runs apart, but ids are reused. A directory left by an earlier
    // run would bring its own files into the checks below.
    std::filesystem::remove_all(dataDir);
    o.dataDir = dataDir;
    rc::Harness h(o);
    auto* init = h.Get<AnalyticsInit>("AdsManager");
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->ANALYTICS_API_KEY_ANDROID, kKey) << "the environment overrides the build setting";
    // Building the harness already fills in the key, but the service starts only during the first
    // frame.
    EXPECT_FALSE(rc::Analytics::Started());
    h.Frame();
    EXPECT_TRUE(rc::Analytics::Started());

    rc::Analytics::LogEvent("RV - Add 5 Rockets");
    rc::Analytics::LogEvent("level_pass");
    rc::Progression::Initialize();
    rc::Progression::AddEvent(rc::Progression::Status::Start, "Level 12");
    rc::Progression::AddEvent(rc::Progression::Status::Complete, "Level 12");
    h.Frames(3);
  }
  std::string console = testing::internal::GetCapturedStderr();

  auto events = ReadLines(dataDir + "/analytics.jsonl");
  // One start record plus the two LogEvent calls make three. This is an ASSERT because indexing
  // past the end below would be undefined.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["event"], "start");
  EXPECT_EQ(events[0]["crashReporting"], true);
  EXPECT_EQ(events[0]["logging"], true);
  EXPECT_EQ(events[0]["logLevel"], "verbose");
  EXPECT_EQ(events[0]["messaging"], true);
  // Comparing fingerprints shows which key arrived without the log having to contain it.
  EXPECT_EQ(events[0]["key"], rc::services::Fingerprint(kKey));
  EXPECT_EQ(events[1]["name"], "RV - Add 5 Rockets");
  EXPECT_EQ(events[2]["name"], "level_pass");

  auto progression = ReadLines(dataDir + "/progression.jsonl");
  ASSERT_EQ(progression.size(), 3u);
  EXPECT_EQ(progression[0]["event"], "initialize");
  EXPECT_EQ(progression[1]["status"], "start");
  EXPECT_EQ(progression[2]["status"], "complete");
  EXPECT_EQ(progression[2]["name"], "Level 12");

  // Counting the files keeps the search from passing merely because the directory was empty.
  int filesRead = 0;
  for (auto& entry : std::filesystem::recursive_directory_iterator(dataDir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str().find(kKey), std::string::npos) << entry.path();
    ++filesRead;
  }
  EXPECT_GE(filesRead, 3);  // ads, analytics and progression logs at the least
  EXPECT_EQ(console.find(kKey), std::string::npos);
  std::filesystem::remove_all(dataDir);
}

}  // namespace
