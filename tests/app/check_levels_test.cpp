// rubblecity --check-levels on the shipped levels and on copies with one slip each.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/run_app.h"

namespace {

namespace fs = std::filesystem;

using Result = rc::test::AppResult;

// The arguments go after --check-levels on a shell command line, so an empty string leaves the
// program to check the content it uses by default.
Result Check(const std::string& args) { return rc::test::RunApp("--check-levels " + args); }

// A file that cannot be opened gives an empty string, not an error. In the parameterised test the
// search for the text to replace then fails and ends the test.
std::string ReadAll(const fs::path& f) {
  std::ifstream in(f);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(CheckLevels, ShippedLevelsPassWithOneLinePerLevel) {
  Result r = Check("");
  EXPECT_EQ(r.status, 0) << r.out;
  // regex_match needs the whole line to fit, so other output is skipped. A level line whose
  // wording changes is skipped too, and shows up only in the final count.
  const std::regex line(
      R"(world (\d), stage (\d) \(World\d+Stage\d\): (\d+) criminals, (\d+) rockets, (\d+) sections, (\d+) bodies)");
  int levels = 0;
  std::istringstream in(r.out);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (!std::regex_match(l, m, line)) continue;
    ++levels;
    // The division is a whole-number one: 3 criminals give 6 rockets, 4 give 7 and 9 give 8. Stage
    // 4 expects 3 however many criminals it has.
    const int stage = std::stoi(m[2]), criminals = std::stoi(m[3]), rockets = std::stoi(m[4]);
    // The rocket count the level will start with, by the game's own rule.
    EXPECT_EQ(rockets, stage == 4 ? 3 : 6 + criminals / 4) << l;
  }
  // Without this exact count the test would pass on output in which no line matched at all.
  EXPECT_EQ(levels, 56) << r.out;
}

// A copy of the game's content in which one level file is edited.
class BrokenLevel
    : public ::testing::TestWithParam<std::tuple<const char*, const char*, const char*, const char*, const char*>> {
 protected:
  void SetUp() override {
    // The name of a parameterised test ends in a slash and an index, which would turn the
    // directory name into a nested path, so each slash becomes an underscore.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = fs::temp_directory_path() / ("rubble-check-" + std::to_string(getpid()) + "-" + name);
    // fs::copy is called without an overwrite option and fails on files that already exist, so a
    // directory left by an interrupted run has to go first.
    fs::remove_all(dir_);
    fs::copy(RUBBLE_CONTENT_DIR, dir_, fs::copy_options::recursive);
  }
  // Runs even when an ASSERT ends the test body early, so a failed case leaves no copy behind.
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_P(BrokenLevel, IsReportedWithItsFileAndPath) {
  const auto [file, from, to, path, says] = GetParam();
  const fs::path level = dir_ / "levels" / file;
  std::string text = ReadAll(level);
  // Only the first match is edited, so the text to replace must be long enough to pick out the
  // intended entry.
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " is not in " << level;
  text.replace(at, std::string(from).size(), to);
  // The temporary stream closes at the end of this statement, so the whole edited file is written
  // before the program reads it.
  std::ofstream(level) << text;

  Result r = Check("--content-dir " + dir_.string());
  EXPECT_EQ(r.status, 1) << r.out;
  // The colon after the path keeps /criminals/0 from also matching a fault at /criminals/0/at.
  const std::string fault = level.string() + ": " + path + ": ";
  const size_t found = r.out.find(fault);
  ASSERT_NE(found, std::string::npos) << "no fault at " << fault << " in\n" << r.out;
  // The search starts at the fault just found, so the same words in an earlier report do not
  // count.
  EXPECT_NE(r.out.find(says, found), std::string::npos) << r.out;
}

// Two numbers in "at" are x and z, while three put the height in the middle: that is how [-8, -2,
// -4] lands under the ground. A fault of the level as a whole, such as a bonus stage without cars,
// is reported at "/".
INSTANTIATE_TEST_SUITE_P(
    Slips, BrokenLevel,
    ::testing::Values(
        std::make_tuple("World1Stage2.json", R"("variant": "CriminalThug", "at": [9, -4])",
                        R"("variant": "CriminalThug", "at": [19, -4])", "/criminals/1", "outside the aim area"),
        std::make_tuple("World1Stage1.json", R"("template": "BreakableCrate")", R"("template": "BreakableCrat")",
                        "/props/0/template", "unknown template \"BreakableCrat\""),
        std::make_tuple("World1Stage1.json", R"("at": [-8, -4])", R"("at": [5, 1, 18])", "/criminals/0",
                        "inside a building"),
        std::make_tuple("World1Stage1.json", R"("at": [-8, -4])", R"("at": [-8, -2, -4])", "/criminals/0",
                        "under the ground"),
        std::make_tuple("World1Stage1.json", R"("variant": "Criminal", "at": [-8, -4])",
                        R"("variant": "Criminal", "at": [-8, -4], "roof": 0)", "/criminals/0/at", "not both"),
        std::make_tuple("World1Stage4.json", R"("template": "CarStreet")", R"("template": "BreakableCrate")", "/",
                        "bonus stage without cars")));

TEST(CheckLevels, AWorldWithoutAStageOrAMapIsReported) {
  const fs::path dir = fs::temp_directory_path() / ("rubble-check-" + std::to_string(getpid()) + "-world");
  fs::remove_all(dir);
  fs::copy(RUBBLE_CONTENT_DIR, dir, fs::copy_options::recursive);
  const fs::path scene = dir / "scenes" / "MainMode.json";
  std::string text = ReadAll(scene);
  // The last stage of world 8 and the map of world 8 are the last entries of their lists.
  const std::regex lastStage(R"re(("World8Levels": \[[^\]]*)"World\d+Stage7")re");
  // The closing bracket captured at the end ties the match to the last name in the list, and
  // [^\]]* keeps it from running on into another list.
  const std::regex lastMap(R"re(("WorldMaps": \[[^\]]*)"[A-Za-z0-9]+"(\s*\]))re");
  text = std::regex_replace(text, lastStage, "$1null");
  text = std::regex_replace(text, lastMap, "$1\"NoSuchMap\"$2");
  std::ofstream(scene) << text;

  Result r = Check("--content-dir " + dir.string());
  // A plain TEST has no TearDown, so the copy is removed before the checks; they need only the
  // collected output.
  fs::remove_all(dir);
  EXPECT_EQ(r.status, 1) << r.out;
  // The index in the path is the stage or world number itself: slot 7 is stage 7 and slot 8 is
  // world 8.
  EXPECT_NE(r.out.find("/World8Levels/7: world 8 has no stage 7"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("/WorldMaps/8: world 8 has no map (no object \"NoSuchMap\")"), std::string::npos) << r.out;
}

}  // namespace
