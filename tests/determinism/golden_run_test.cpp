// A recorded level played headless must end in the very same state on every build and machine:
// every body where it was, every class-wide field as it was. Comparing a run with itself would
// not catch a change that moves both runs alike; this compares with a hash stored below.
//
// The level and its pieces are the test's own copy (golden/, copied from content/), and the play
// is the bot's first level as `rubblecity --headless --scene MainMode --autoplay 1 --record`
// wrote it, so that new levels and content edits leave the hash alone: only a change of what the
// simulation does with the same scene and the same touches moves it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <string>

#include "level/GameManager.h"
#include "platform/harness.h"
#include "platform/input_script.h"
#include "platform/physics.h"
#include "platform/registry.h"

namespace rc::test {
namespace {

// The state after this many frames: the three shots (the last leaves at frame 301), the rubble
// and ragdolls they throw, and the win that follows.
constexpr int kFrames = 720;
constexpr uint64_t kGoldenHash = 0xfc4b0e155eae908bull;

const std::filesystem::path kGolden = std::filesystem::path(RUBBLE_CONTENT_DIR).parent_path() /
                                      "tests/determinism/golden";

// FNV-1a over raw bytes: floats are hashed bit for bit, so the smallest drift shows.
struct Hash {
  uint64_t value = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) value = (value ^ b[i]) * 1099511628211ull;
  }
  void Float(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Bytes(&bits, sizeof bits);
  }
  void Text(const std::string& s) { Bytes(s.data(), s.size() + 1); }
};

struct RunResult {
  uint64_t hash = 0;
  int bodies = 0;
  int bodiesBeforeFirstShot = 0;
  bool levelPassed = false;
};

RunResult PlayRecordedLevel() {
  Harness::Options o;
  o.contentDir = (kGolden).string();
  o.scene = "MainMode";
  Harness h(o);
  InputScript script;
  std::string error;
  EXPECT_TRUE(script.Load((kGolden / "play.txt").string(), &error)) << error;
  h.SetScript(std::move(script));
  auto countBodies = [&h] {
    int n = 0;
    h.engine().VisitObjects([&n](GameObject& obj) {
      n += obj.GetComponent<Rigidbody>() ? 1 : 0;
      return true;
    });
    return n;
  };
  RunResult r;
  h.Frames(100);
  r.bodiesBeforeFirstShot = countBodies();
  h.Frames(kFrames - 100);
  EXPECT_TRUE(h.engine().Errors().empty()) << h.engine().Errors().front();

  Hash hash;
  h.engine().VisitObjects([&](GameObject& obj) {
    if (!obj.GetComponent<Rigidbody>()) return true;
    ++r.bodies;
    hash.Text(obj.Name());
    Vec3 p = obj.Position();
    Quat q = obj.Rotation();
    for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) hash.Float(f);
    return true;
  });
  std::ostringstream state;
  PrintClassWideFields(state);
  hash.Text(state.str());
  r.hash = hash.value;
  r.levelPassed = GameManager::LevelPassed;
  return r;
}

std::string Hex(uint64_t v) {
  std::ostringstream s;
  s << "0x" << std::hex << std::setw(16) << std::setfill('0') << v << "ull";
  return s.str();
}

TEST(GoldenRun, ARecordedLevelEndsInTheStoredState) {
  RunResult r = PlayRecordedLevel();
  // The hash only means something if the play did happen: shots fired, buildings broken into
  // loose blocks, every criminal down.
  EXPECT_TRUE(r.levelPassed) << "the recorded shots no longer clear the level";
  EXPECT_GT(r.bodies, r.bodiesBeforeFirstShot) << "the shots broke nothing loose";
  EXPECT_EQ(r.hash, kGoldenHash)
      << "The simulation no longer plays the recorded level the same way (" << r.bodies << " bodies).\n"
      << "If the change is meant to alter what the game does, set kGoldenHash in "
         "tests/determinism/golden_run_test.cpp to "
      << Hex(r.hash) << " in the same commit and say why in its message.\n"
      << "If it is not, the change broke determinism or the physics: find out before updating.";
}

}  // namespace
}  // namespace rc::test
