#pragma once
// The desktop front end: one window with a GL 3.3 core context that shows the engine's frames,
// feeds it the mouse and keyboard, and can record the session's input or save a screenshot.
#include <cstdint>
#include <functional>
#include <string>

namespace rc {

class Engine;

struct WindowOptions {
  /// Window size in screen points (portrait, like a phone).
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  bool resizable = true;
  bool vsync = true;
  /// Keep the window off screen (tests, screenshots on a desktop).
  bool hidden = false;
  /// Ask for OpenGL ES 3.0 instead of desktop GL 3.3 core, as phones and browsers have.
  bool gles = false;
  /// Ask for 4x multisampling (smooth block edges). Software rasterisers pay for it in every
  /// pixel of every frame.
  bool multisample = true;
  std::string title = "Rubble City";
  /// When set: run until `screenshotAfter` game seconds have passed, save the frame there as
  /// PNG and quit.
  std::string screenshotFile;
  float screenshotAfter = 0;
  /// When set: write the session's input to this file in the input script format.
  std::string recordFile;
  /// When set: replay this input script (frames counted from 0, as the headless runner does).
  /// The window's own pointer and keys are ignored until the script is over, so a stray mouse
  /// cannot change the replay. As in a headless run, an error the game reports while it runs
  /// (such as a button line that finds no button) fails the run.
  std::string inputFile;
  /// When above 0: end the run once this many game seconds have passed. Without it (and
  /// without a screenshot) a scripted run ends a second after its script, as headless does.
  float runSeconds = 0;
  /// When above 0: show at most this many frames a second (to try the game at a slow
  /// device's rate); 0 follows the display.
  int maxFramesPerSecond = 0;
  /// Called after every frame with the frame's number (tests use it to feed events or to
  /// make frames uneven).
  std::function<void(uint64_t frame)> afterFrame;
};

/// Runs `engine` in a window until the window is closed or the game asks to quit. Each shown
/// frame is one engine frame that lasts the real time since the last one (clamped, so a stall
/// does not jump the game), which keeps game speed the same at 30, 60 or 120 frames a second.
/// A screenshot run and a playing script without time lines use 1/60 s frames, so they see
/// exactly what a headless run sees. Returns the process exit code: 0, or 1 when the window,
/// the GL context, the input or record file or the screenshot failed.
int RunWindow(Engine& engine, const WindowOptions& opts);

}  // namespace rc
