// A won level is saved whole: the game killed at any flush to disk during the win of the last
// stage of a world leaves that stage or the next world's first, never a mix of the two.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/run_app.h"

namespace fs = std::filesystem;

namespace {

std::map<std::string, int> StoredInts(const std::string& dataDir) {
  const rc::test::AppResult r = rc::test::RunApp("--print-prefs --data-dir " + dataDir);
  std::map<std::string, int> out;
  std::istringstream in(r.out);
  std::string key, eq;
  double value = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream ls(line);
    if (ls >> key >> eq >> value && eq == "=") out[key] = static_cast<int>(value);
  }
  return out;
}

TEST(SaveKill, AKillDuringAWinLeavesTheOldLevelOrTheNewOne) {
  const fs::path base = fs::temp_directory_path() / ("rubble-kill-" + std::to_string(getpid()));
  fs::remove_all(base);
  // The last stage of world 1: its win moves the progress, the stage and the world at once.
  const std::string play =
      "--headless --autoplay 1 --set-int Progress=7 --set-int SubProgress=7 --set-int WorldNumber=1";
  const std::string preload = std::string("LD_PRELOAD=") + RUBBLE_KILL_AT_SYNC_LIB +
                              " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\"";

  // Counts the flushes of a whole run: the win is among the last ones.
  const std::string log = (base / "syncs.txt").string();
  fs::create_directories(base);
  const rc::test::AppResult whole = rc::test::RunApp(play + " --data-dir " + (base / "whole").string(),
                                                     preload + " RUBBLE_SYNC_LOG=" + log);
  ASSERT_EQ(whole.status, 0) << whole.out;
  ASSERT_NE(whole.out.find("won"), std::string::npos) << whole.out;
  int syncs = 0;
  {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) ++syncs;
  }
  ASSERT_GT(syncs, 0);
  const std::map<std::string, int> after = StoredInts((base / "whole").string());
  ASSERT_EQ(after.at("WorldNumber"), 2);

  // The flushes from the last second of play to the end.
  const int kLastFlushes = 10;
  int sawOld = 0, sawNew = 0;
  for (int n = std::max(1, syncs - kLastFlushes); n <= syncs; ++n) {
    SCOPED_TRACE("killed at flush " + std::to_string(n) + " of " + std::to_string(syncs));
    const std::string dir = (base / std::to_string(n)).string();
    const rc::test::AppResult killed = rc::test::RunApp(play + " --data-dir " + dir,
                                                        preload + " RUBBLE_KILL_AT_SYNC=" + std::to_string(n));
    ASSERT_EQ(killed.status, 128 + SIGKILL) << killed.out;
    const std::map<std::string, int> s = StoredInts(dir);
    const int progress = s.count("Progress") ? s.at("Progress") : 0;
    const int stage = s.count("SubProgress") ? s.at("SubProgress") : 0;
    const int world = s.count("WorldNumber") ? s.at("WorldNumber") : 0;
    const bool old = progress == 7 && stage == 7 && world == 1;
    const bool won = progress == 8 && stage == 1 && world == 2;
    EXPECT_TRUE(old || won) << "Progress " << progress << ", SubProgress " << stage << ", WorldNumber " << world;
    sawOld += old;
    sawNew += won;
    for (const auto& entry : fs::directory_iterator(dir))
      EXPECT_EQ(entry.path().string().find("damaged"), std::string::npos) << entry.path();
  }
  // Both sides of the win were hit, so the kills did fall around it.
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
  fs::remove_all(base);
}

}  // namespace
