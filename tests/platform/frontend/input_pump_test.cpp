// The window's input as the engine sees it, and the recording of it that the headless runner
// replays: both must give the game the same input on every frame.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/frontend/input_pump.h"
#include "platform/harness.h"
#include "platform/input_script.h"

namespace rc {
namespace {

struct Seen {
  bool down, held, up;
  Vec2 pos;
  bool space, spaceDown;
  bool operator==(const Seen& o) const {
    return down == o.down && held == o.held && up == o.up && pos == o.pos && space == o.space &&
           spaceDown == o.spaceDown;
  }
};

Seen Look(const Engine& e) {
  const auto& in = e.Input();
  auto held = in.keys.find("space");
  auto down = in.keysDown.find("space");
  return {in.down,
          in.held,
          in.up,
          in.pos,
          held != in.keys.end() && held->second,
          down != in.keysDown.end() && down->second};
}

using Actions = std::map<int, std::function<void(InputPump&)>>;

// Plays the window events through a pump into one engine, returning what it saw each frame and
// the recording it made.
std::vector<Seen> Live(const Actions& actions, int frames, std::vector<InputEvent>* recorded) {
  Harness h;
  InputPump pump;
  std::vector<Seen> seen;
  for (int f = 0; f < frames; ++f) {
    pump.BeginFrame(h.engine().FrameCount());
    if (auto it = actions.find(f); it != actions.end()) it->second(pump);
    pump.EndFrame(h.engine());
    h.engine().Frame(Harness::kFrameSeconds);
    seen.push_back(Look(h.engine()));
  }
  *recorded = pump.TakeEvents();
  return seen;
}

std::vector<Seen> Replay(const std::vector<InputEvent>& events, int frames) {
  std::string text = "# seed 1\n";
  for (const InputEvent& e : events) text += InputScript::Format(e) + "\n";
  InputScript script;
  std::string error;
  EXPECT_TRUE(script.Parse(text, "recording", &error)) << error << "\n" << text;
  Harness h;
  h.SetScript(script);
  std::vector<Seen> seen;
  for (int f = 0; f < frames; ++f) {
    h.Frame();
    seen.push_back(Look(h.engine()));
  }
  return seen;
}

const Actions kSession = {
    {1,
     [](InputPump& p) {
       p.PointerDown({10, 20});
     }},
    {2,
     [](InputPump& p) {
       p.PointerMove({15, 25});
       p.PointerMove({30, 40.5f});
     }},
    {3,
     [](InputPump& p) {
       p.PointerUp({30, 40.5f});
     }},
    // A key tapped within one frame, with an auto-repeat in between.
    {4,
     [](InputPump& p) {
       p.Key("space", true);
       p.Key("space", true);
       p.Key("space", false);
     }},
    // A click within one frame.
    {6,
     [](InputPump& p) {
       p.PointerDown({100, 100});
       p.PointerUp({100, 100});
     }},
    // Hovering moves nothing: a finger that is not down has no position to report.
    {8,
     [](InputPump& p) {
       p.PointerMove({200, 200});
     }},
    {9,
     [](InputPump& p) {
       p.PointerDown({50, 50});
     }},
    // Lifted and put down again within one frame.
    {10,
     [](InputPump& p) {
       p.PointerUp({50, 50});
       p.PointerDown({60, 60});
     }},
    {11,
     [](InputPump& p) {
       p.PointerUp({60, 60});
     }},
};
constexpr int kFrames = 16;

TEST(InputPump, EveryPressAndReleaseGetsAFrameOfItsOwn) {
  std::vector<InputEvent> rec;
  auto seen = Live(kSession, kFrames, &rec);
  EXPECT_TRUE(seen[1].down);
  EXPECT_EQ(seen[2].pos, Vec2(30, 40.5f));
  EXPECT_TRUE(seen[3].up);
  EXPECT_TRUE(seen[4].spaceDown && seen[4].space);
  EXPECT_FALSE(seen[5].space) << "the key's release follows one frame later";
  EXPECT_TRUE(seen[6].down);
  EXPECT_TRUE(seen[7].up) << "the quick click's release";
  EXPECT_EQ(seen[8].pos, Vec2(100, 100));
  EXPECT_TRUE(seen[10].up);
  EXPECT_TRUE(seen[11].down) << "the press after a release in the same frame";
  EXPECT_EQ(seen[11].pos, Vec2(60, 60));
  EXPECT_TRUE(seen[12].up) << "and the release that came in frame 11";
  for (int f : {0, 5, 8, 13, 14}) EXPECT_FALSE(seen[f].held || seen[f].down || seen[f].up) << f;
}

TEST(InputPump, RecordingReplaysHeadlessFrameForFrame) {
  std::vector<InputEvent> rec;
  auto live = Live(kSession, kFrames, &rec);
  auto replayed = Replay(rec, kFrames);
  ASSERT_EQ(live.size(), replayed.size());
  for (int f = 0; f < kFrames; ++f) EXPECT_TRUE(live[f] == replayed[f]) << "frame " << f;

  int moves = 0;
  for (const InputEvent& e : rec) {
    if (e.kind == InputEvent::Kind::Move) ++moves;
    EXPECT_NE(e.pos, Vec2(200, 200)) << "hovering is not recorded";
  }
  EXPECT_EQ(moves, 1) << "one move per frame in which a held pointer changed place";
}

}  // namespace
}  // namespace rc
