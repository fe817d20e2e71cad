#pragma once
// This frame's pointer, touches and keys, as the game reads them. Front ends (the window, the
// headless runner's script) feed the same state, so the game cannot tell them apart.
#include <string>
#include <string_view>

#include "platform/math.h"

namespace rc::Input {

/// The primary pointer went down this frame.
bool PointerDown();
/// The primary pointer is down (pressed this frame or earlier).
bool PointerHeld();
/// The primary pointer was released this frame.
bool PointerUp();
/// Pointer position in screen pixels, origin bottom left, y up.
Vec2 PointerPosition();
/// Fingers on the screen, the one lifting this frame included; on the desktop the left mouse
/// button counts as one.
int TouchCount();
/// A keyboard key is held ("space", "escape", "a", ...).
bool KeyHeld(std::string_view name);
/// The key went down this frame.
bool KeyDown(std::string_view name);

}  // namespace rc::Input

namespace rc {

/// The input a front end writes for the coming frame.
struct InputFeed {
  bool pointerHeld = false;
  Vec2 pointer{0, 0};
  int extraTouches = 0;  // touches beyond the primary pointer
};

}  // namespace rc
