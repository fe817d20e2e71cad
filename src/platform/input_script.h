#pragma once
// The line format of scripted input, written by the window's recorder and the autoplay bot and
// read by the headless runner. One event per line, frames counted from 0, `#` starts a comment:
//   F down X Y        primary pointer pressed at (X, Y)   pixels, origin bottom left, y up
//   F move X Y        pointer moved (while held)
//   F up X Y          pointer released at (X, Y)
//   F key down NAME   key pressed (SDL's lower-case name: "space", "escape", "a")
//   F key up NAME
//   F button NAME     press at the centre of the active UI element named NAME on frame F,
//                     release on frame F + 1
//   F time S          from frame F on, each frame lasts S seconds (before the time scale);
//                     a window recording writes one whenever its frame time changes, so a
//                     replay advances the game exactly as the window did. Without any, frames
//                     last 1/60 s.
//   F end             the recorded run ended before frame F: a replay runs frames 0 to F - 1
// A press and a release in the same frame would cancel out, so a release is held over to the
// next frame when its frame already saw a press.
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace rc {

class Engine;

struct InputEvent {
  enum class Kind { Down, Move, Up, KeyDown, KeyUp, Button, FrameTime };
  uint64_t frame = 0;
  Kind kind = Kind::Down;
  Vec2 pos{0, 0};
  std::string name;
  float seconds = 0;  // FrameTime: how long each frame lasts from this one on
  int line = 0;
};

class InputScript {
 public:
  /// Parses script text; on a malformed line returns false with `error` naming the line.
  bool Parse(const std::string& text, const std::string& source, std::string* error);
  bool Load(const std::string& file, std::string* error);
  /// Parses script lines from a stream; `source` names it in errors.
  bool Read(std::istream& in, const std::string& source, std::string* error);
  /// Feeds the events due at the engine's coming frame. Call once before each Engine::Frame.
  void Apply(Engine& engine);
  /// How long `frame` lasts: the latest time line at or before it, else `fallback`.
  float FrameSeconds(uint64_t frame, float fallback) const;
  bool HasFrameTimes() const { return !times_.empty(); }
  /// The frame an "end" line names (the replay runs the frames before it), if there is one.
  std::optional<uint64_t> EndFrame() const { return end_; }
  /// Frame of the last event or time line (0 for an empty script).
  uint64_t LastFrame() const;
  bool Finished() const { return next_ >= events_.size() && !pendingRelease_; }
  const std::vector<InputEvent>& Events() const { return events_; }
  /// One event as a line of the format.
  static std::string Format(const InputEvent& e);

 private:
  std::vector<InputEvent> events_;
  std::vector<InputEvent> times_;  // the FrameTime lines, by frame
  std::optional<uint64_t> end_;
  std::string source_ = "input";  // the file, for errors found while playing
  size_t next_ = 0;
  bool pendingRelease_ = false;  // a "button" press waiting for its release
  Vec2 releaseAt_{0, 0};
};

}  // namespace rc
