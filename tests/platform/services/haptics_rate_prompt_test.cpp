// Haptic pulses and the once-per-installation rate prompt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/haptics.h"
#include "platform/harness.h"
#include "platform/rate_prompt.h"

namespace {

// Checks haptic pulses and the rate prompt across several runs, where one Harness object is one
// run. Counters belong to a run and begin again at 0 with the next harness, while the prompt's
// memory lives in the data directory. The fixture therefore gives the runs of a test one shared
// directory, and inner scopes end the first run before the second begins.
TEST(Haptics, EveryPulseIsCountedPerRunAndHeadlessOpensNoDevice) {
  {
    rc::Harness h;
    for (int i = 0; i < 3; ++i) rc::Haptics::Pulse();
    EXPECT_EQ(rc::Haptics::PulseCount(), 3);
    EXPECT_FALSE(rc::Haptics::HasDevice());
  }
  rc::Harness fresh;
  EXPECT_EQ(rc::Haptics::PulseCount(), 0);
}

class RatePromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test processes running side by side apart. Clearing the directory
    // first removes what an earlier process with the same number may have left.
    dir = (std::filesystem::temp_directory_path() / ("rubble-rate-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Harnesses made from these options share one directory and so count as the same installation.
  rc::Harness::Options Install() {
    rc::Harness::Options o;
    o.dataDir = dir;
    return o;
  }
  std::string dir;
};

TEST_F(RatePromptTest, ShowsOncePerInstallationAcrossRunsAndAnswersLaterHeadless) {
  {
    rc::Harness h(Install());
    EXPECT_FALSE(rc::RatePrompt::WasShown());
    rc::RatePrompt::Show();
    // The second call in the same run must change nothing, so the count below stays at 1.
    rc::RatePrompt::Show();
    EXPECT_EQ(rc::RatePrompt::ShownCount(), 1);
    EXPECT_EQ(rc::RatePrompt::LastAnswer(), rc::RatePrompt::Answer::Later);
    EXPECT_FALSE(rc::RatePrompt::IsOpen());
  }
  rc::Harness again(Install());
  EXPECT_TRUE(rc::RatePrompt::WasShown());
  EXPECT_EQ(rc::RatePrompt::LastAnswer(), rc::RatePrompt::Answer::Later);
  rc::RatePrompt::Show();
  // The count covers this run alone: 0 means that the earlier showing was remembered and this Show
  // did nothing.
  EXPECT_EQ(rc::RatePrompt::ShownCount(), 0);
}

TEST_F(RatePromptTest, ScriptedAnswerIsRemembered) {
  {
    rc::Harness h(Install());
    rc::RatePrompt::ScriptAnswer(rc::RatePrompt::Answer::Rate);
    rc::RatePrompt::Show();
    EXPECT_EQ(rc::RatePrompt::LastAnswer(), rc::RatePrompt::Answer::Rate);
  }
  rc::Harness again(Install());
  EXPECT_EQ(rc::RatePrompt::LastAnswer(), rc::RatePrompt::Answer::Rate);
}

TEST_F(RatePromptTest, PromptMemoryIsNotAPreferenceKeyAndSurvivesAProgressReset) {
  {
    rc::Harness h(Install());
    rc::RatePrompt::Show();
    EXPECT_TRUE(h.engine().Prefs().All().empty());
  }
  // Deleting the preferences file resets the progress. The prompt's memory must lie outside it to
  // survive.
  std::filesystem::remove(dir + "/prefs.sqlite");
  rc::Harness again(Install());
  EXPECT_TRUE(rc::RatePrompt::WasShown());
}

// The broken file is written before the harness starts. An unreadable memory counts as shown, so
// damage cannot bring the prompt back.
TEST_F(RatePromptTest, DamagedMemoryCountsAsAlreadyAsked) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/rate_prompt.json") << "{ not json";
  rc::Harness h(Install());
  EXPECT_TRUE(rc::RatePrompt::WasShown());
  rc::RatePrompt::Show();
  EXPECT_EQ(rc::RatePrompt::ShownCount(), 0);
}

TEST_F(RatePromptTest, DialogButtonGivesTheAnswerAndTakesTheDialogAway) {
  rc::Harness h(Install());
  // Without this switch a headless prompt answers Later by itself. With it, the dialog stays open
  // and the answer stays None until a button is clicked.
  rc::RatePrompt::ShowDialogHeadless(true);
  rc::RatePrompt::Show();
  h.Frame();
  EXPECT_TRUE(rc::RatePrompt::IsOpen());
  EXPECT_EQ(rc::RatePrompt::LastAnswer(), rc::RatePrompt::Answer::None);
  ASSERT_TRUE(h.ClickButton("RateButton"));
  h.Frame();
  EXPECT_FALSE(rc::RatePrompt::IsOpen());
  EXPECT_EQ(rc::RatePrompt::LastAnswer(), rc::RatePrompt::Answer::Rate);
  EXPECT_EQ(h.Find("RatePrompt"), nullptr);
}

}  // namespace
