// Window runs driven by an input script, and the engine's screen following the window's size.
// Runs through SDL's offscreen driver; skipped only when no GL context can be made at all.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gl_probe.h"
#include "platform/frontend/window_host.h"
#include "platform/harness.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "sdl_events.h"

namespace rc::test {

/// Writes down what the game saw on every frame and which buttons it heard, and can resize
/// its window or end the run on a given frame.
class WindowProbe : public Component {
  RC_COMPONENT_CLASS(WindowProbe)

 public:
  static inline std::vector<std::string> Log;
  struct Screen {
    int width, height;
    Vec2 corner;
  };
  static inline std::vector<Screen> Screens;
  static inline int ResizeAtFrame = -1, ResizeWidth = 0, ResizeHeight = 0, QuitAtFrame = -1;

  static void Reset() {
    Log.clear();
    Screens.clear();
    ResizeAtFrame = QuitAtFrame = -1;
  }

  void Click(std::string what) { Log.push_back(std::to_string(Engine::Current().FrameCount()) + " click " + what); }

  void Update() override {
    Engine& e = Engine::Current();
    const auto& in = e.Input();
    auto space = in.keys.find("space");
    Log.push_back(std::to_string(e.FrameCount()) + (in.held ? " held " : " free ") + std::to_string(in.pos.x) + " " +
                  std::to_string(in.pos.y) + (space != in.keys.end() && space->second ? " space" : ""));
    std::optional<Vec2> corner = e.locateUiElement ? e.locateUiElement("Corner") : std::nullopt;
    Screens.push_back({e.Config().screenWidth, e.Config().screenHeight, corner.value_or(Vec2(-1))});
    if (static_cast<int>(e.FrameCount()) == ResizeAtFrame)
      SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), ResizeWidth, ResizeHeight);
    if (static_cast<int>(e.FrameCount()) == QuitAtFrame) e.RequestQuit();
  }

  static void Describe(ClassBuilder<WindowProbe>& c) { c.Method("Click", &WindowProbe::Click); }
};

RC_COMPONENT(WindowProbe)

namespace {

// Two buttons in the middle of the screen and a marker in its top right corner, 200 x 200
// reference pixels each (the canvas scales 1080 reference pixels to the screen's width).
const char* kScene = R"({"objects": [
  {"name": "Probe", "components": [{"type": "WindowProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Play", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"object": "Probe", "method": "Click", "arg": "play"}]}]},
    {"name": "Shop", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, -400], "sizeDelta": [200, 200]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"object": "Probe", "method": "Click", "arg": "shop"}]}]},
    {"name": "Corner", "components": [
      {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-100, -100],
       "sizeDelta": [200, 200]}, {"type": "Image"}]}
  ]}
]})";

class WindowScript : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!test::CanOpenGlWindow(&why)) GTEST_SKIP() << "no GL context can be made here: " << why;
    dir_ = std::filesystem::temp_directory_path() / ("rubble-window-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "scenes");
    Write("scenes/scenes.json", R"({"scenes": ["Ui"]})");
    Write("scenes/Ui.json", kScene);
    WindowProbe::Reset();
  }
  void TearDown() override {
    WindowProbe::Reset();
    std::filesystem::remove_all(dir_);
  }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  std::string Path(const std::string& rel) const { return (dir_ / rel).string(); }
  std::unique_ptr<Harness> Start() {
    Harness::Options o;
    o.contentDir = dir_.string();
    o.scene = "Ui";
    auto h = std::make_unique<Harness>(o);
    EXPECT_TRUE(h->engine().Errors().empty()) << h->engine().Errors().front();
    return h;
  }
  // A hidden window of the harness's own screen size that takes a picture after `frames`.
  WindowOptions Shot(int frames) const {
    WindowOptions w;
    w.hidden = true;
    w.vsync = false;
    w.screenshotFile = Path("shot.png");
    w.screenshotAfter = frames / 60.0f;
    return w;
  }
  std::vector<std::string> Headless(const std::string& scriptFile, int frames) {
    WindowProbe::Reset();
    auto h = Start();
    InputScript script;
    std::string error;
    EXPECT_TRUE(script.Load(scriptFile, &error)) << error;
    h->SetScript(std::move(script));
    h->Frames(frames);
    EXPECT_TRUE(h->engine().Errors().empty()) << h->engine().Errors().front();
    return WindowProbe::Log;
  }

  std::filesystem::path dir_;
};

TEST_F(WindowScript, ScriptedWindowRunSeesWhatTheHeadlessRunSees) {
  // Two buttons pressed by name, then an aim left held with a key down, for the picture.
  Write("taps.txt", "2 button Play\n6 button Shop\n12 down 100 100\n14 move 140 160\n16 key down space\n");
  const std::vector<std::string> headless = Headless(Path("taps.txt"), 30);
  ASSERT_EQ(headless.size(), 32u) << "30 frames and two clicks";
  // A button line presses on its frame and releases, which clicks, on the next.
  EXPECT_EQ(headless[3], "3 click play");
  EXPECT_EQ(headless[8], "7 click shop");
  EXPECT_EQ(headless.back(), "29 held 140.000000 160.000000 space");

  // A stray click and key already waiting in the window's queue must not reach the game while
  // the script plays. An open window keeps SDL's queue alive until the run starts.
  WindowHost keepAlive;
  WindowOptions small;
  small.hidden = true;
  small.width = small.height = 16;
  std::string why;
  ASSERT_TRUE(keepAlive.Open(small, &why)) << why;
  test::PushLeftPress(270, 480);
  test::PushKeyDown(SDLK_a);

  WindowProbe::Reset();
  auto h = Start();
  WindowOptions w = Shot(30);
  w.inputFile = Path("taps.txt");
  w.recordFile = Path("record.txt");
  ASSERT_EQ(RunWindow(h->engine(), w), 0);
  EXPECT_EQ(h->engine().FrameCount(), 30u);
  EXPECT_EQ(WindowProbe::Log, headless);
  EXPECT_TRUE(std::filesystem::exists(w.screenshotFile));

  // What the window recorded replays headless to the same game.
  EXPECT_EQ(Headless(w.recordFile, 30), headless);
}

TEST_F(WindowScript, BadScriptsFailTheRun) {
  struct Case {
    const char* what;
    const char* text;  // nullptr: no file at all
  };
  const Case cases[] = {
      {"a missing file", nullptr},
      {"a malformed line", "3 jump 1 2\n"},
      {"a button that is not on the screen", "1 button Settings\n"},
  };
  for (const Case& c : cases) {
    const std::string file = Path("script.txt");
    std::filesystem::remove(file);
    if (c.text) Write("script.txt", c.text);
    auto h = Start();
    WindowOptions w = Shot(5);
    w.inputFile = file;
    EXPECT_EQ(RunWindow(h->engine(), w), 1) << c.what;
  }
}

TEST_F(WindowScript, ScreenAndLayoutFollowTheWindowSize) {
  // Opens at 360 x 640, is resized to 720 x 1280 on frame 3, and ends on frame 8.
  WindowProbe::ResizeAtFrame = 3;
  WindowProbe::ResizeWidth = 720;
  WindowProbe::ResizeHeight = 1280;
  WindowProbe::QuitAtFrame = 8;
  auto h = Start();
  WindowOptions w;
  w.hidden = true;
  w.vsync = false;
  w.width = 360;
  w.height = 640;
  ASSERT_EQ(RunWindow(h->engine(), w), 0);
  ASSERT_EQ(WindowProbe::Screens.size(), 9u);

  struct Expect {
    int frame, width, height;
    float scale;  // screen pixels per reference pixel: width / 1080
  };
  const Expect expects[] = {{0, 360, 640, 1 / 3.0f},
                            {3, 360, 640, 1 / 3.0f},
                            {4, 720, 1280, 2 / 3.0f},
                            {8, 720, 1280, 2 / 3.0f}};
  for (const Expect& x : expects) {
    const WindowProbe::Screen& s = WindowProbe::Screens[x.frame];
    EXPECT_EQ(s.width, x.width) << "frame " << x.frame;
    EXPECT_EQ(s.height, x.height) << "frame " << x.frame;
    // The corner marker's centre sits 100 reference pixels in from the top right corner.
    EXPECT_NEAR(s.corner.x, x.width - 100 * x.scale, 0.5f) << "frame " << x.frame;
    EXPECT_NEAR(s.corner.y, x.height - 100 * x.scale, 0.5f) << "frame " << x.frame;
  }
}

}  // namespace
}  // namespace rc::test
