#pragma once
// The command line of rubblecity.
#include <string>
#include <utility>
#include <vector>

namespace rc::app {

struct Options {
  bool headless = false;
  std::string dataDir;
  bool seedGiven = false;
  unsigned long long seed = 1;
  std::string scene;
  std::string inputFile;
  bool secondsGiven = false;
  double seconds = 0;
  bool printState = false;
  bool printPrefs = false;
  std::vector<std::pair<std::string, int>> setInts;
  std::vector<std::pair<std::string, float>> setFloats;
  std::string language;
  std::string screenshotFile;
  double screenshotAfter = 3;
  std::string recordFile;
  bool fullscreen = false;
  int fps = 0;            // window: at most this many frames a second (0: the display's rate)
  double frameTime = 0;   // browser page: each frame lasts this long (0: the real time)
  double sceneScale = 0;  // browser page: the 3D scene always at this fraction of the canvas (0: adapt)
  long long holdAt = -1;  // browser page: run no frame from this one on until the page says
  int autoplay = 0;
  bool checkLevels = false;
  std::string contentDir;
  bool help = false;
};

/// Parses argv; on a bad argument returns false with a message in `error`.
bool ParseOptions(int argc, char** argv, Options* out, std::string* error);
const char* UsageText();

}  // namespace rc::app
