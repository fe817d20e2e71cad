#pragma once
// Decides which of a touch screen's and a mouse's events reach the game as its one pointer.
// The game is played with one finger: whoever presses first (a finger or the mouse) owns the
// pointer until it lets go, and every other finger or the mouse is ignored meanwhile. The
// presses a touch screen copies to the mouse for old pages never count, so one tap is one
// press, not two.
#include <cstdint>

#include "platform/math.h"

namespace rc {

class InputPump;

class PointerArbiter {
 public:
  explicit PointerArbiter(InputPump& pump) : pump_(pump) {}

  /// Finger positions and mouse positions both in engine screen pixels.
  void FingerDown(int64_t finger, Vec2 pos);
  void FingerMove(int64_t finger, Vec2 pos);
  void FingerUp(int64_t finger, Vec2 pos);
  /// `fromTouch`: the event is a touch screen's copy of a finger, not a real mouse.
  void MouseDown(bool fromTouch, Vec2 pos);
  void MouseMove(bool fromTouch, Vec2 pos);
  void MouseUp(bool fromTouch, Vec2 pos);

 private:
  enum class Owner { None, Finger, Mouse };

  InputPump& pump_;
  Owner owner_ = Owner::None;
  int64_t finger_ = 0;  // which finger, while a finger owns the pointer
};

}  // namespace rc
