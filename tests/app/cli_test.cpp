// The command-line contracts: --headless, --print-prefs, --set-int/--set-float, --input,
// --print-state, --scene, determinism of a seeded run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/run_app.h"

namespace {

using Result = rc::test::AppResult;
using rc::test::RunApp;

// Each test launches the game through RunApp and judges it by its exit status and printed text,
// with standard error mixed in. The fixture gives each test an empty directory, used both as the
// store behind --data-dir and as the place for input scripts. Tests of repeatability run the same
// arguments against separate subdirectories, so that neither run starts from what the other saved.
// BotLines cuts autoplay output down to the lines those tests compare.
class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id separates test processes running at the same time, and the test name
    // separates tests within one process.
    dir_ = std::filesystem::temp_directory_path() / ("rubble-cli-" + std::to_string(getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that died before TearDown can leave a directory of this name; removing one that does
    // not exist is no error.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Dir() const { return dir_.string(); }
  std::filesystem::path dir_;
};

TEST_F(Cli, SetValuesArePrintedSortedAndKept) {
  // The keys are given out of order, so the sorted output cannot come from the order of the
  // arguments.
  Result r = RunApp("--data-dir " + Dir() +
                    " --set-int Progress=3 --set-float Coins=12.5 --set-int WorldNumber=2 --print-prefs");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "Coins = 12.5\nProgress = 3\nWorldNumber = 2\n");
  // This second process sets nothing, so equal output can only come from what the first one
  // stored.
  Result again = RunApp("--data-dir " + Dir() + " --print-prefs");
  EXPECT_EQ(again.out, r.out);
}

TEST_F(Cli, BadArgumentsAndInputLinesAreNamed) {
  // The numeric limits matter here: 2147483648 is one above the largest 32-bit int, and 1e300 fits
  // a double but not a float, whose largest value is about 3.4e38.
  const std::pair<const char*, const char*> kBadValues[] = {
      {"--set-int Progress=three", "--set-int expects an integer"},
      {"--set-int Progress=2147483648", "--set-int expects an integer"},
      {"--set-float Coins=1e300", "--set-float expects a number that fits a float"},
      {"--set-float Coins=-inf", "--set-float expects a number that fits a float"},
      {"--set-float Coins=nan", "--set-float expects a number that fits a float"},
      {"--frame-time 0", "--frame-time expects seconds above 0 and at most 1"},
      {"--frame-time 1.5", "--frame-time expects seconds above 0 and at most 1"},
      {"--frame-time fast", "--frame-time expects seconds above 0 and at most 1"},
      {"--hold-at -1", "--hold-at expects a frame number"},
      {"--hold-at 12x", "--hold-at expects a frame number"},
      {"--scene-scale 0.4", "--scene-scale expects a fraction from 0.5 to 1"},
      {"--scene-scale 1.2", "--scene-scale expects a fraction from 0.5 to 1"},
      {"--scene-scale half", "--scene-scale expects a fraction from 0.5 to 1"},
      // Well-formed, but only a page's loop can be paced or held.
      {"--frame-time 0.02", "are for the browser page only"},
      {"--hold-at 30", "are for the browser page only"},
      {"--scene-scale 0.5", "are for the browser page only"},
  };
  for (const auto& [args, message] : kBadValues) {
    Result bad = RunApp(std::string("--headless ") + args);
    EXPECT_EQ(bad.status, 2) << args;
    EXPECT_NE(bad.out.find(message), std::string::npos) << bad.out;
  }

  // The temporary stream closes at the end of the statement, so the script is on disk before the
  // game opens it. Its first line is valid, which makes the expected ":2:" prove that the faulty
  // line is the one named.
  std::ofstream(dir_ / "play.txt") << "0 down 10 10\n1 wiggle 3\n";
  Result input = RunApp("--headless --data-dir " + Dir() + " --input " + (dir_ / "play.txt").string());
  EXPECT_EQ(input.status, 2);
  EXPECT_NE(input.out.find("play.txt:2:"), std::string::npos) << input.out;
}

TEST_F(Cli, ASeededHeadlessRunRepeatsExactly) {
  // Tap to play, then one drag and release that fires a rocket into the first level.
  const std::string tap = "10 down 270 432\n12 up 270 432\n";
  // The release repeats the last move's position, so the whole drag is 63 to the right and 87
  // down.
  const std::string shot = "108 down 238 388\n111 move 270 432\n115 move 301 475\n116 up 301 475\n";
  std::ofstream(dir_ / "play.txt") << tap << shot;
  std::ofstream(dir_ / "tap.txt") << tap;
  const std::string args = "--headless --scene MainMode --seed 7 --seconds 4 --print-state";
  auto run = [&](const std::string& input, const std::string& data) {
    return RunApp(args + " --input " + (dir_ / input).string() + " --data-dir " + Dir() + "/" + data);
  };
  Result a = run("play.txt", "a");
  Result b = run("play.txt", "b");
  Result tapOnly = run("tap.txt", "c");
  ASSERT_EQ(a.status, 0) << a.out;
  EXPECT_NE(a.out.find("GameManager.GameStarted = true"), std::string::npos) << a.out;
  EXPECT_NE(a.out, tapOnly.out) << "the shot must have changed the state, or the runs prove nothing";
  EXPECT_EQ(a.out, b.out);
}

}  // namespace

namespace {

// Only the bot's own lines, those starting with either prefix: service start-up chatter is not
// part of the contract.
std::string BotLines(const std::string& out, const char* perGame, const char* summary) {
  std::string lines, line;
  std::istringstream in(out);
  // rfind with position 0 can match only at the start, so "level 3" is kept and "next level 3" is
  // not. getline strips the newline, hence it is put back.
  while (std::getline(in, line))
    if (line.rfind(perGame, 0) == 0 || line.rfind(summary, 0) == 0) lines += line + "\n";
  return lines;
}

TEST_F(Cli, AutoplayWinsWorldOneAndRepeatsItself) {
  Result a = RunApp("--autoplay 7 --data-dir " + Dir() + "/a");
  Result b = RunApp("--autoplay 7 --data-dir " + Dir() + "/b");
  ASSERT_EQ(a.status, 0) << a.out;
  const std::string linesA = BotLines(a.out, "level ", "autoplay:");
  EXPECT_EQ(linesA, BotLines(b.out, "level ", "autoplay:")) << "the same seed and store give the same run";
  int won = -1, lost = -1;
  // Two empty strings would also compare equal above; requiring the summary line rules that out.
  size_t at = linesA.find("autoplay: ");
  ASSERT_NE(at, std::string::npos) << a.out;
  ASSERT_EQ(std::sscanf(linesA.c_str() + at, "autoplay: %d won, %d lost", &won, &lost), 2) << linesA;
  EXPECT_EQ(won + lost, 7);
  // One loss in seven is tolerated.
  EXPECT_GE(won, 6) << linesA;
}

TEST_F(Cli, SurvivalAutoplayClearsItsWavesAndRepeatsItself) {
  Result a = RunApp("--headless --scene SurvivalMode --autoplay 3 --data-dir " + Dir() + "/a");
  Result b = RunApp("--headless --scene SurvivalMode --autoplay 3 --data-dir " + Dir() + "/b");
  ASSERT_EQ(a.status, 0) << a.out;
  const std::string lines = BotLines(a.out, "wave ", "survival:");
  EXPECT_EQ(lines, BotLines(b.out, "wave ", "survival:")) << "the same seed and store give the same run";
  int rockets = -1, coins = -1;
  for (int w = 1; w <= 3; ++w) {
    // The colon keeps wave 1 from matching wave 10.
    const std::string head = "wave " + std::to_string(w) + ": cleared, ";
    size_t at = lines.find(head);
    ASSERT_NE(at, std::string::npos) << lines;
    EXPECT_EQ(std::sscanf(lines.c_str() + at + head.size(), "%d rockets left, %d coins", &rockets, &coins), 2) << lines;
  }
  EXPECT_NE(lines.find("survival: 3 waves cleared, ended by limit\n"), std::string::npos) << lines;
}

}  // namespace

TEST_F(Cli, TheCaptureMenuOpensByNameAndSetsUpTheRecordingItsButtonsChoose) {
  std::ofstream(dir_ / "menu.txt") << "10 button World4\n20 button StartNormalModeAllWhite\n";
  Result r = RunApp("--headless --scene CPIMenu --seconds 1 --print-state --print-prefs --data-dir " + Dir() +
                    " --set-float Coins=3 --input " + (dir_ / "menu.txt").string());
  ASSERT_EQ(r.status, 0) << r.out;
  // Coins started at 3, so 99999 shows that the menu overwrote the store. With seven stages to a
  // world, world 4 begins at level 3 * 7 + 1 = 22, stage 1.
  for (const char* line :
       {"UAGlobals.CPIMode = true\n", "UAGlobals.AllWhiteBuildings = true\n", "UAGlobals.AllWhiteRoads = true\n",
        "Coins = 99999\n", "WorldNumber = 4\n", "Progress = 22\n", "SubProgress = 1\n", "Rocket9Owned = 1\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
}
