// The scripted-input line format and the pointer edges it produces.
#include <gtest/gtest.h>

#include "platform/harness.h"
#include "platform/input.h"

namespace rc {
namespace {

// A script is text with one event per line, most led by a frame number, which Parse turns into
// events or rejects with a message. The tests check those messages, format events back to text, or
// give a script to a Harness and poll Input after each frame. The script is set before the first
// frame, which counts as frame 0.
TEST(InputScript, MalformedLinesAreNamed) {
  struct Case {
    const char* text;
    const char* line;
  } cases[] = {
      {"0 down 10 20\n1 fly 3 4\n", ":2:"}, {"# ok\nx down 1 2\n", ":2:"}, {"5 down 1\n", ":1:"},
      {"5 key press space\n", ":1:"},       {"5 up 1 two\n", ":1:"},
  };
  for (auto& c : cases) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(s.Parse(c.text, "play.txt", &error)) << c.text;
    EXPECT_NE(error.find(std::string("play.txt") + c.line), std::string::npos) << error;
  }
}

TEST(InputScript, ErrorsQuoteHostileLinesSafely) {
  struct Case {
    const char* what;
    std::string text;
    std::string quoted;  // how the line shows in the message
  };
  // The escape byte and the bell come out as the visible text \x1b and \x07. The length covers the
  // whole line without its newline: 6 for "1 fly " plus 20,000,000.
  const Case cases[] = {
      {"control characters", "1 fly \x1b[2J\a\n", "\"1 fly \\x1b[2J\\x07\""},
      {"a very long line", "1 fly " + std::string(20'000'000, 'z') + "\n", "... (20000006 characters)"},
  };
  for (const auto& c : cases) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(s.Parse(c.text, "play.txt", &error)) << c.what;
    EXPECT_NE(error.find(c.quoted), std::string::npos) << error.substr(0, 200);
    EXPECT_LT(error.size(), 300u) << c.what;
    // Through a signed char, bytes from 0x80 up would compare as negative and fail, hence the
    // cast.
    for (const char ch : error) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << c.what;
  }
}

TEST(InputScript, AMissingButtonWhilePlayingNamesTheFileAndLine) {
  Harness h;
  InputScript s;
  std::string error;
  ASSERT_TRUE(s.Parse("0 down 1 1\n1 up 1 1\n3 button Go\x1b\n", "replay.txt", &error)) << error;
  h.SetScript(std::move(s));
  // Six frames run 0 to 5, past the button on frame 3, so a single error also shows that the press
  // is not retried.
  h.Frames(6);
  ASSERT_EQ(h.engine().Errors().size(), 1u);
  EXPECT_EQ(h.engine().Errors()[0], "replay.txt:3: no active UI element named \"Go\\x1b\"");
}

TEST(InputScript, PressHoldAndReleaseGiveOneEdgeEach) {
  InputScript s;
  std::string error;
  ASSERT_TRUE(s.Parse("# a drag\n2 down 100 200\n4 move 150 250\n6 up 150 250\n8 key down space\n", "t", &error))
      << error;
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
  // The script never lifts space, so it is still held after the last frame.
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
  // The totals show that neither edge is lost or repeated; they leave open which frame each one
  // falls on.
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
}

TEST(InputScript, FormatReadsBack) {
  InputScript s;
  std::string error;
  // The comparison is exact, so this text must already be in the form Format writes, without
  // comments. The two events on frame 9 also check that order within a frame is kept.
  const std::string text =
      "0 down 1.5 2\n3 move 4 5\n7 up 4 5\n9 key down space\n9 key up space\n12 button RestartScene\n";
  ASSERT_TRUE(s.Parse(text, "t", &error));
  std::string again;
  for (auto& e : s.Events()) again += InputScript::Format(e) + "\n";
  EXPECT_EQ(again, text);
}

}  // namespace
}  // namespace rc
