// The window loop itself: SDL events in, engine input and a recording out.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gl_probe.h"
#include "platform/frontend/window_host.h"
#include "platform/harness.h"
#include "platform/window.h"
#include "sdl_events.h"

namespace rc {
namespace {

TEST(WindowLoop, MouseAndKeysAreFedFlippedAndRecorded) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // Keeping a window open keeps SDL's event queue alive across RunWindow's own start-up, so
  // the events below are the first the loop sees.
  WindowHost keepAlive;
  WindowOptions probe;
  probe.hidden = true;
  probe.width = probe.height = 16;
  std::string why;
  if (!keepAlive.Open(probe, &why)) GTEST_SKIP() << "no GL context can be made here: " << why;

  test::PushLeftPress(10, 10);
  test::PushMotion(20, 30);
  test::PushKeyDown(SDLK_SPACE);

  Harness h;
  WindowOptions w;
  w.hidden = true;
  w.vsync = false;
  const std::filesystem::path dir(RUBBLE_TEST_BINARY_DIR);
  w.recordFile = (dir / "window_input_record.txt").string();
  w.screenshotFile = (dir / "window_input_shot.png").string();
  w.screenshotAfter = 2.0f / 60;
  ASSERT_EQ(RunWindow(h.engine(), w), 0);

  // Window rows count down from the top of the 540 x 960 window; screen rows count up.
  EXPECT_TRUE(h.engine().Input().held);
  EXPECT_EQ(h.engine().Input().pos, Vec2(20, 929));
  EXPECT_TRUE(h.engine().Input().keys.at("space"));

  std::ifstream in(w.recordFile);
  std::stringstream text;
  text << in.rdbuf();
  // A screenshot run keeps 1/60 s frames, so it records no time lines, only where it ended.
  EXPECT_EQ(text.str(), "# seed 1\n0 down 10 949\n0 key down space\n0 move 20 929\n2 end\n");
}

}  // namespace
}  // namespace rc

namespace rc {
namespace {

TEST(WindowLoop, UnwritableOutputFilesFailTheRun) {
  std::string why;
  if (!test::CanOpenGlWindow(&why)) GTEST_SKIP() << "no GL context can be made here: " << why;
  struct Case {
    const char* what;
    std::string screenshot, record;
  };
  const std::string missing = "/nonexistent-rubble-dir/out";
  const std::string fine = (std::filesystem::path(RUBBLE_TEST_BINARY_DIR) / "window_fail_ok.png").string();
  const Case cases[] = {
      {"screenshot into a missing folder", missing + ".png", ""},
      {"record into a missing folder", fine, missing + ".txt"},
  };
  for (const Case& c : cases) {
    Harness h;
    WindowOptions w;
    w.hidden = true;
    w.width = 64;
    w.height = 64;
    w.screenshotFile = c.screenshot;
    w.recordFile = c.record;
    EXPECT_EQ(RunWindow(h.engine(), w), 1) << c.what;
  }
}

}  // namespace
}  // namespace rc
