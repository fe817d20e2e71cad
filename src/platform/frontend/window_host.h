#pragma once
// An SDL window with a GL context made current, and what the front end and the GL tests need
// from it. SDL stays inside the .cpp so that callers need no SDL headers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/window.h"

namespace rc {

class Engine;
class RenderModule;

class WindowHost {
 public:
  WindowHost();
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  /// Opens the window and makes a GL 3.3 core context current (multisampled if the system
  /// allows). False with a reason when it cannot.
  bool Open(const WindowOptions& opts, std::string* error);
  void Close();
  bool IsOpen() const;

  /// Size in GL pixels (larger than the window size on high-density screens).
  void DrawableSize(int* w, int* h) const;
  /// Size in screen points, the unit of mouse positions.
  void WindowSize(int* w, int* h) const;
  /// Gives the engine the window's size in points as its screen and the renderer the window's
  /// pixels; the UI lays itself out for the engine's screen each frame, so this is all a
  /// resize takes.
  void FitScreen(Engine& engine, RenderModule& render) const;
  /// A window position (points from the top left) as engine screen pixels (from the bottom left).
  Vec2 ToScreen(const Engine& engine, int x, int y) const;
  void Swap();
  void ToggleFullscreen();
  /// The back buffer as RGBA8, rows top to bottom, alpha forced opaque.
  bool ReadPixels(std::vector<uint8_t>* rgba, int* w, int* h) const;
  bool SavePng(const std::string& file, std::string* error) const;
  /// Opaque SDL window, for the event loop in the same folder.
  void* NativeWindow() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rc
