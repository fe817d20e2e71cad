/*
 * Between BeginFrame and EndFrame, each window event either changes the current state at once or
 * waits in a queue for a later BeginFrame. Whatever is applied is also logged under the frame
 * number given to BeginFrame. EndFrame then hands the resulting state to the engine, so it must
 * run after the frame's events. The log grows until TakeEvents drains it.
 */
#include "platform/frontend/input_pump.h"

#include "platform/engine.h"

namespace rc {

void InputPump::Emit(InputEvent::Kind kind, Vec2 pos, const std::string& name) {
  InputEvent e;
  e.frame = frame_;
  e.kind = kind;
  e.pos = pos;
  e.name = name;
  events_.push_back(std::move(e));
}

void InputPump::BeginFrame(uint64_t frame) {
  frame_ = frame;
  pointerChangedThisFrame_ = false;
  keysChangedThisFrame_.clear();
  // Press, release, press during frame 10 play out as down at 10, up at 11 and down at 12.
  if (!pointerQueue_.empty()) {
    Pending p = pointerQueue_.front();
    pointerQueue_.pop_front();
    ApplyPointer(p.down, p.pos);
  }
  // Keys held over: at most one change per key this frame, in arrival order.
  std::deque<Pending> later;
  while (!keyQueue_.empty()) {
    Pending p = keyQueue_.front();
    keyQueue_.pop_front();
    // ApplyKey marks the name, so a second change of that key waits while other keys queued behind
    // it still go through.
    if (keysChangedThisFrame_.count(p.name)) later.push_back(p);
    else ApplyKey(p.name, p.down);
  }
  keyQueue_ = std::move(later);
}

void InputPump::ApplyPointer(bool down, Vec2 pos) {
  pos_ = pos;
  held_ = down;
  pointerChangedThisFrame_ = true;
  recordedPos_ = pos;
  Emit(down ? InputEvent::Kind::Down : InputEvent::Kind::Up, pos);
}

void InputPump::PointerDown(Vec2 pos) {
  // Compares with the state once the queue has drained; against held_ alone, a press after a
  // queued release would be dropped as a repeat.
  bool willBeHeld = pointerQueue_.empty() ? held_ : pointerQueue_.back().down;
  if (willBeHeld) return;
  if (pointerChangedThisFrame_ || !pointerQueue_.empty()) pointerQueue_.push_back({false, true, "", pos});
  else ApplyPointer(true, pos);
}

void InputPump::PointerUp(Vec2 pos) {
  bool willBeHeld = pointerQueue_.empty() ? held_ : pointerQueue_.back().down;
  // A release whose press was never taken, such as one made while a script played, is dropped.
  if (!willBeHeld) return;
  if (pointerChangedThisFrame_ || !pointerQueue_.empty()) pointerQueue_.push_back({false, false, "", pos});
  else ApplyPointer(false, pos);
}

void InputPump::PointerMove(Vec2 pos) {
  // Only a held pointer moves, as a finger does: hovering is not recorded, so the live game
  // must not see it either. While a transition waits its turn the pointer stays where that
  // transition happened.
  if (held_ && pointerQueue_.empty()) pos_ = pos;
}

void InputPump::ApplyKey(const std::string& name, bool down) {
  keys_[name] = down;
  keysChangedThisFrame_[name] = true;
  dirtyKeys_[name] = down;
  Emit(down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, Vec2(0), name);
}

void InputPump::Key(const std::string& name, bool down) {
  bool queued = false, willBeDown = false;
  // The newest queued change decides where the key will end up; keys_ counts only when none is
  // waiting.
  for (auto it = keyQueue_.rbegin(); it != keyQueue_.rend(); ++it)
    if (it->name == name) {
      queued = true;
      willBeDown = it->down;
      break;
    }
  if (!queued) {
    auto k = keys_.find(name);
    willBeDown = k != keys_.end() && k->second;
  }
  if (willBeDown == down) return;
  if (queued || keysChangedThisFrame_.count(name)) keyQueue_.push_back({true, down, name, Vec2(0)});
  else ApplyKey(name, down);
}

void InputPump::EndFrame(Engine& engine) {
  // Several moves in one frame collapse into a single Move at the last position; a press already
  // recorded its own.
  if (held_ && pos_ != recordedPos_) {
    Emit(InputEvent::Kind::Move, pos_);
    recordedPos_ = pos_;
  }
  InputFeed& feed = engine.Feed();
  feed.pointerHeld = held_;
  feed.pointer = pos_;
  for (auto& [name, down] : dirtyKeys_) engine.SetKeyHeld(name, down);
  dirtyKeys_.clear();
}

std::vector<InputEvent> InputPump::TakeEvents() {
  std::vector<InputEvent> out;
  out.swap(events_);
  return out;
}

}  // namespace rc
