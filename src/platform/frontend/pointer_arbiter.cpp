/*
 * Gates finger and mouse events on one shared owner, claimed by a press and cleared only by that
 * owner's release, so the pump gets presses and releases in strict alternation.
 */
#include "platform/frontend/pointer_arbiter.h"

#include "platform/frontend/input_pump.h"

namespace rc {

void PointerArbiter::FingerDown(int64_t finger, Vec2 pos) {
  if (owner_ != Owner::None) return;
  owner_ = Owner::Finger;
  finger_ = finger;
  pump_.PointerDown(pos);
}

void PointerArbiter::FingerMove(int64_t finger, Vec2 pos) {
  // The id alone is not enough, since finger_ keeps its old value after the release.
  if (owner_ == Owner::Finger && finger_ == finger) pump_.PointerMove(pos);
}

void PointerArbiter::FingerUp(int64_t finger, Vec2 pos) {
  if (owner_ != Owner::Finger || finger_ != finger) return;
  owner_ = Owner::None;
  pump_.PointerUp(pos);
}

void PointerArbiter::MouseDown(bool fromTouch, Vec2 pos) {
  if (fromTouch || owner_ != Owner::None) return;
  owner_ = Owner::Mouse;
  pump_.PointerDown(pos);
}

void PointerArbiter::MouseMove(bool fromTouch, Vec2 pos) {
  // A hovering mouse moves the pointer as on the desktop; a finger's pointer is its own.
  if (!fromTouch && owner_ != Owner::Finger) pump_.PointerMove(pos);
}

void PointerArbiter::MouseUp(bool fromTouch, Vec2 pos) {
  // Drops the release of a mouse press that was itself ignored while a finger owned the pointer.
  if (fromTouch || owner_ != Owner::Mouse) return;
  owner_ = Owner::None;
  pump_.PointerUp(pos);
}

}  // namespace rc
