// The scripted-input line format and the pointer edges it produces.
#include <gtest/gtest.h>

#include "platform/harness.h"
#include "platform/input.h"

namespace rc {
namespace {

TEST(InputScript, MalformedLinesAreNamed) {
  struct Case {
    const char* text;
    const char* line;
  } cases[] = {
      {"0 down 10 20\n1 fly 3 4\n", ":2:"},
      {"# ok\nx down 1 2\n", ":2:"},
      {"5 down 1\n", ":1:"},
      {"5 key press space\n", ":1:"},
      {"5 up 1 two\n", ":1:"},
  };
  for (auto& c : cases) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(s.Parse(c.text, "play.txt", &error)) << c.text;
    EXPECT_NE(error.find(std::string("play.txt") + c.line), std::string::npos) << error;
  }
}

TEST(InputScript, PressHoldAndReleaseGiveOneEdgeEach) {
  InputScript s;
  std::string error;
  ASSERT_TRUE(s.Parse("# a drag\n2 down 100 200\n4 move 150 250\n6 up 150 250\n8 key down space\n", "t", &error)) << error;
  Harness h;
  h.SetScript(s);
  int downs = 0, ups = 0, heldFrames = 0, touchFrames = 0;
  for (int f = 0; f < 10; ++f) {
    h.Frame();
    downs += Input::PointerDown();
    ups += Input::PointerUp();
    heldFrames += Input::PointerHeld();
    touchFrames += Input::TouchCount() > 0;
    if (f == 4) {
      EXPECT_EQ(Input::PointerPosition(), Vec2(150, 250));
    }
  }
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(heldFrames, 4);  // frames 2 to 5
  EXPECT_EQ(touchFrames, 5) << "the lifting finger still counts on its release frame";
  EXPECT_TRUE(Input::KeyHeld("space"));
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(InputScript, APressAndReleaseInOneFrameStillShowThePress) {
  InputScript s;
  std::string error;
  ASSERT_TRUE(s.Parse("3 down 5 5\n3 up 5 5\n", "t", &error));
  Harness h;
  h.SetScript(s);
  int downs = 0, ups = 0;
  for (int f = 0; f < 6; ++f) {
    h.Frame();
    downs += Input::PointerDown();
    ups += Input::PointerUp();
  }
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
}

TEST(InputScript, FormatReadsBack) {
  InputScript s;
  std::string error;
  const std::string text = "0 down 1.5 2\n3 move 4 5\n7 up 4 5\n9 key down space\n9 key up space\n12 button RestartScene\n";
  ASSERT_TRUE(s.Parse(text, "t", &error));
  std::string again;
  for (auto& e : s.Events()) again += InputScript::Format(e) + "\n";
  EXPECT_EQ(again, text);
}

}  // namespace
}  // namespace rc
