// The browser's fingers and mouse as the game's one pointer: what reaches the game (the pump's
// record of its input) for each way a player's hands and a touch screen can mix them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/frontend/input_pump.h"
#include "platform/frontend/pointer_arbiter.h"
#include "platform/harness.h"

namespace rc {
namespace {

using Step = std::function<void(PointerArbiter&)>;

// One step per frame, so the pump never has to spread two transitions over frames.
std::string Play(const std::vector<Step>& steps) {
  // Each call builds its own engine, pump and arbiter, so a finger or button left down cannot leak
  // into the next case. The arbiter is built on the pump and so comes after it.
  Harness h;
  InputPump pump;
  PointerArbiter arbiter(pump);
  for (const Step& s : steps) {
    // The step has to run between BeginFrame and EndFrame, and the engine's frame comes last so
    // that the next step gets a new frame number.
    pump.BeginFrame(h.engine().FrameCount());
    s(arbiter);
    pump.EndFrame(h.engine());
    h.engine().Frame(Harness::kFrameSeconds);
  }
  std::string out;
  for (const InputEvent& e : pump.TakeEvents()) {
    // Whatever is neither Down nor Up prints as "move".
    const char* kind = e.kind == InputEvent::Kind::Down ? "down" : e.kind == InputEvent::Kind::Up ? "up" : "move";
    // Only x is written, cut to a whole number, so a press at A followed by a lift at C reads
    // "down 10 up 30".
    out += std::string(out.empty() ? "" : " ") + kind + " " + std::to_string(static_cast<int>(e.pos.x));
  }
  return out;
}

// The points differ in x alone, which is how the text shows whose event got through.
const Vec2 A(10, 5), B(20, 5), C(30, 5), D(40, 5);

struct Case {
  const char* what;
  std::vector<Step> steps;
  const char* reaches;
};

TEST(PointerArbiter, OneFingerOrTheMouseIsThePointer) {
  // The mouse calls pass true only in the first case, where they stand for the touch screen's
  // copy. In the second, finger 2 moves to 30 and lifts there, yet no 30 may appear; the 40s come
  // from finger 1.
  const std::vector<Case> cases = {
      {"a tap and the touch screen's copy of it for the mouse are one press",
       {[](PointerArbiter& p) { p.FingerDown(1, A); }, [](PointerArbiter& p) { p.FingerUp(1, A); },
        [](PointerArbiter& p) { p.MouseDown(true, A); }, [](PointerArbiter& p) { p.MouseUp(true, A); }},
       "down 10 up 10"},
      {"a second finger neither presses, moves nor lifts the pointer",
       {[](PointerArbiter& p) { p.FingerDown(1, A); }, [](PointerArbiter& p) { p.FingerDown(2, B); },
        [](PointerArbiter& p) { p.FingerMove(2, C); }, [](PointerArbiter& p) { p.FingerUp(2, C); },
        [](PointerArbiter& p) { p.FingerMove(1, D); }, [](PointerArbiter& p) { p.FingerUp(1, D); }},
       "down 10 move 40 up 40"},
      {"the mouse is ignored while a finger holds the pointer",
       {[](PointerArbiter& p) { p.FingerDown(1, A); }, [](PointerArbiter& p) { p.MouseMove(false, B); },
        [](PointerArbiter& p) { p.MouseDown(false, B); }, [](PointerArbiter& p) { p.MouseUp(false, B); },
        [](PointerArbiter& p) { p.FingerUp(1, C); }},
       "down 10 up 30"},
      {"a finger is ignored while the mouse holds the pointer",
       {[](PointerArbiter& p) { p.MouseDown(false, A); }, [](PointerArbiter& p) { p.FingerDown(1, B); },
        [](PointerArbiter& p) { p.FingerMove(1, C); }, [](PointerArbiter& p) { p.FingerUp(1, C); },
        [](PointerArbiter& p) { p.MouseMove(false, D); }, [](PointerArbiter& p) { p.MouseUp(false, D); }},
       "down 10 move 40 up 40"},
      {"once the first finger lifts, another finger presses",
       {[](PointerArbiter& p) { p.FingerDown(1, A); }, [](PointerArbiter& p) { p.FingerUp(1, A); },
        [](PointerArbiter& p) { p.FingerDown(2, B); }, [](PointerArbiter& p) { p.FingerUp(2, B); }},
       "down 10 up 10 down 20 up 20"},
  };
  // Play returns a std::string, so this compares text and not pointers.
  for (const Case& c : cases) EXPECT_EQ(Play(c.steps), c.reaches) << c.what;
}

}  // namespace
}  // namespace rc
