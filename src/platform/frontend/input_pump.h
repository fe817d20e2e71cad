#pragma once
// Turns the window's pointer and key events into the engine's per-frame input, and writes the
// same input as input-script events so that a recorded session replays headless exactly.
//
// The engine sees input once per frame, so a press and a release within one frame would
// cancel out. Each frame therefore takes at most one pointer transition (and one per key);
// a quicker click is spread over the following frames, in the recording too.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/input_script.h"
#include "platform/math.h"

namespace rc {

class Engine;

class InputPump {
 public:
  /// Starts the input of the engine frame numbered `frame`; due held-over transitions apply.
  void BeginFrame(uint64_t frame);
  /// Positions in engine screen pixels, origin bottom left, y up.
  void PointerDown(Vec2 pos);
  void PointerMove(Vec2 pos);
  void PointerUp(Vec2 pos);
  /// A key went down or up (repeats of a held key are ignored).
  void Key(const std::string& name, bool down);
  /// Writes this frame's state into the engine's feed and keys.
  void EndFrame(Engine& engine);

  bool PointerHeld() const { return held_; }
  /// Events recorded so far; TakeEvents empties the list.
  const std::vector<InputEvent>& Events() const { return events_; }
  std::vector<InputEvent> TakeEvents();

 private:
  struct Pending {
    bool isKey;
    bool down;
    std::string name;
    Vec2 pos;
  };
  void ApplyPointer(bool down, Vec2 pos);
  void ApplyKey(const std::string& name, bool down);
  void Emit(InputEvent::Kind kind, Vec2 pos, const std::string& name = "");

  uint64_t frame_ = 0;
  bool held_ = false;
  Vec2 pos_{0, 0};
  Vec2 recordedPos_{0, 0};
  bool pointerChangedThisFrame_ = false;
  std::deque<Pending> pointerQueue_;
  std::map<std::string, bool> keys_;
  std::map<std::string, bool> keysChangedThisFrame_;
  std::deque<Pending> keyQueue_;
  std::map<std::string, bool> dirtyKeys_;
  std::vector<InputEvent> events_;
};

}  // namespace rc
