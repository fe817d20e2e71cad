// Game time in the window follows the real time of each shown frame, and a recording of an
// uneven run replays headless to exactly the same game.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gl_probe.h"
#include "platform/frontend/window_host.h"
#include "platform/harness.h"
#include "platform/registry.h"
#include "platform/render/render_module.h"
#include "platform/window.h"
#include "sdl_events.h"

namespace rc::test {

/// Writes down, every frame, the time it lasted, the game clock, the pointer and where a
/// falling box is, so two runs can be compared frame by frame.
class TimingProbe : public Component {
  RC_COMPONENT_CLASS(TimingProbe)

 public:
  static inline std::vector<std::string> Log;
  static inline std::vector<float> FrameTimes;

  void Update() override {
    Engine& e = Engine::Current();
    const GameObject* box = e.FindByName("Box", true);
    std::ostringstream line;
    line.precision(9);
    line << e.FrameCount() << " dt " << e.DeltaTime() << " now " << e.Now() << (e.Input().held ? " held " : " free ")
         << e.Input().pos.x << "," << e.Input().pos.y << " box " << (box ? box->Position().y : -1);
    Log.push_back(line.str());
    FrameTimes.push_back(e.DeltaTime());
  }

  static void Describe(ClassBuilder<TimingProbe>&) {}
};

RC_COMPONENT(TimingProbe)

namespace {

// A box dropped on a floor: its height on each frame depends on every fixed step the game time
// so far has owed.
const char* kScene = R"({"objects": [
  {"name": "Probe", "components": [{"type": "TimingProbe"}]},
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
  {"name": "Box", "position": [0, 3, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}
]})";

class WindowTiming : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!test::CanOpenGlWindow(&why)) GTEST_SKIP() << "no GL context can be made here: " << why;
    dir_ = std::filesystem::temp_directory_path() / ("rubble-timing-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "scenes");
    std::ofstream(dir_ / "scenes/scenes.json") << R"({"scenes": ["Drop", "Next"]})";
    std::ofstream(dir_ / "scenes/Next.json")
        << R"({"objects": [{"name": "Probe", "components": [{"type": "TimingProbe"}]}]})";
    std::ofstream(dir_ / "scenes/Drop.json") << kScene;
    Clear();
  }
  void TearDown() override {
    Clear();
    std::filesystem::remove_all(dir_);
  }
  static void Clear() {
    TimingProbe::Log.clear();
    TimingProbe::FrameTimes.clear();
  }
  std::unique_ptr<Harness> Start() const {
    Harness::Options o;
    o.contentDir = dir_.string();
    o.scene = "Drop";
    return std::make_unique<Harness>(o);
  }

  std::filesystem::path dir_;
};

TEST_F(WindowTiming, AnUnevenWindowRunReplaysHeadlessToTheSameGame) {
  auto h = Start();
  WindowOptions w;
  w.hidden = true;
  w.vsync = false;
  w.width = 270;
  w.height = 480;
  w.runSeconds = 1.5f;
  w.recordFile = (dir_ / "record.txt").string();
  // Frames of uneven length, one long stall, and a drag made with the mouse in between.
  const uint64_t stallFrame = 8;
  w.afterFrame = [&](uint64_t frame) {
    if (frame == 2) PushLeftPress(100, 100);
    if (frame == 5) PushMotion(140, 200);
    if (frame == 12) {
      SDL_Event up{};
      up.type = SDL_MOUSEBUTTONUP;
      up.button.button = SDL_BUTTON_LEFT;
      up.button.x = 140;
      up.button.y = 200;
      SDL_PushEvent(&up);
    }
    SDL_Delay(frame == stallFrame ? 250 : static_cast<Uint32>(frame % 4) * 9);
  };
  ASSERT_EQ(RunWindow(h->engine(), w), 0);
  const std::vector<std::string> window = TimingProbe::Log;
  const std::vector<float> times = TimingProbe::FrameTimes;
  const uint64_t frames = h->engine().FrameCount();
  ASSERT_GT(frames, stallFrame + 2);

  // Each frame lasted its own real time, never more than the clamp: the stall plays as a
  // tenth of a second, not a quarter.
  std::set<float> distinct(times.begin(), times.end());
  EXPECT_GE(distinct.size(), 3u) << "the frames were uneven";
  for (float t : times) {
    EXPECT_GT(t, 0.0f);
    EXPECT_LE(t, 0.1f + 1e-6f);
  }
  EXPECT_FLOAT_EQ(times[stallFrame + 1], 0.1f) << "the frame after the stall is clamped";
  EXPECT_GE(h->engine().Now(), 1.5 - 1e-6) << "the run lasted its game time";
  h.reset();

  Clear();
  auto replay = Start();
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.Load(w.recordFile, &error)) << error;
  ASSERT_TRUE(script.HasFrameTimes());
  ASSERT_EQ(script.EndFrame().value_or(0), frames);
  replay->SetScript(std::move(script));
  replay->Frames(static_cast<int>(frames));
  EXPECT_EQ(TimingProbe::Log, window);
}

TEST_F(WindowTiming, AFreshlyLoadedSceneIsShownOnlyOnceItHasSetItselfUp) {
  auto h = Start();  // loads the first scene: it, too, gets its set-up time
  Engine& engine = h->engine();
  WindowOptions w;
  w.hidden = true;
  w.vsync = false;
  w.width = 270;
  w.height = 480;
  w.runSeconds = 0.8f;
  const double loadAfter = 0.3;
  double loadedAt = -1;  // unscaled time of the frame whose end loaded "Next"
  bool requested = false;
  struct Shown {
    double sinceLoad;
    bool drawn;
  };
  std::vector<Shown> shown;
  w.afterFrame = [&](uint64_t) {
    const bool drawn = engine.Module<RenderModule>()->FrameDrawn();
    if (requested && loadedAt < 0) loadedAt = engine.UnscaledNow();
    shown.push_back({loadedAt < 0 ? engine.UnscaledNow() : engine.UnscaledNow() - loadedAt, drawn});
    if (!requested && engine.UnscaledNow() >= loadAfter) {
      engine.RequestSceneLoad("Next");
      requested = true;
    }
  };
  ASSERT_EQ(RunWindow(engine, w), 0);
  ASSERT_GT(loadedAt, 0);
  for (const Shown& s : shown) {
    // For the set-up time after each load the old picture stays; then every frame shows.
    if (s.sinceLoad < RenderModule::kSceneSetUpSeconds - 1e-6) {
      EXPECT_FALSE(s.drawn) << s.sinceLoad;
    } else if (s.sinceLoad > RenderModule::kSceneSetUpSeconds + 1e-6) {
      EXPECT_TRUE(s.drawn) << s.sinceLoad;
    }
  }
  EXPECT_TRUE(shown.back().drawn) << "the new scene is on screen at the end";
}

TEST_F(WindowTiming, FrameTimeLinesAreCheckedAndApplyFromTheirFrameOn) {
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {"3 time 0.05\n10 time 0.01\n", true},
      {"3 time 0\n", false},
      {"3 time 2\n", false},
      {"3 time fast\n", false},
      {"3 end\n9 end\n", false},
  };
  for (const Case& c : cases) {
    InputScript s;
    std::string error;
    EXPECT_EQ(s.Parse(c.text, "t.txt", &error), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_NE(error.find("t.txt:"), std::string::npos) << error;
    }
  }
  InputScript s;
  ASSERT_TRUE(s.Parse("10 time 0.01\n3 time 0.05\n", "t.txt", nullptr));
  EXPECT_FLOAT_EQ(s.FrameSeconds(0, 1 / 60.0f), 1 / 60.0f);
  EXPECT_FLOAT_EQ(s.FrameSeconds(3, 1 / 60.0f), 0.05f);
  EXPECT_FLOAT_EQ(s.FrameSeconds(9, 1 / 60.0f), 0.05f);
  EXPECT_FLOAT_EQ(s.FrameSeconds(10, 1 / 60.0f), 0.01f);
  EXPECT_FLOAT_EQ(s.FrameSeconds(500, 1 / 60.0f), 0.01f);
}

}  // namespace
}  // namespace rc::test
