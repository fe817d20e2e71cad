#pragma once
// Plays real scenes headless, the way tests and the command-line runner do: a fixed frame
// time of 1/60 s on a 540 x 960 virtual screen, scripted touches, and lookups into the scene.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/input_script.h"
#include "platform/scene.h"

namespace rc {

class Harness {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60.0f;

  struct Options {
    /// Scene to load at start; empty loads none.
    std::string scene;
    uint64_t seed = 1;
    /// Data directory; empty makes a fresh temporary one that goes with the harness.
    std::string dataDir;
    std::string contentDir;  // empty: the build's content/
    std::vector<std::pair<std::string, int>> setInts;
    std::vector<std::pair<std::string, float>> setFloats;
    /// Reset every class-wide field first, as a fresh launch of the program would have them.
    bool freshLaunch = true;
    std::string language;
    int screenWidth = 540, screenHeight = 960;
    /// Tests look at what is drawn; the headless runner does not draw.
    bool drawUi = true;
  };

  Harness();
  explicit Harness(Options options);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  Engine& engine() { return *engine_; }
  const std::string& DataDir() const { return dataDir_; }
  bool LoadScene(const std::string& name) { return engine_->LoadSceneNow(name); }

  /// Runs frames of 1/60 s (or as long as the script's time lines say); scripted input (if
  /// any) is fed before each.
  void Frame();
  void Frames(int n);
  /// Runs frames until `seconds` of game time have passed (real frames while paused count as
  /// no game time, so this gives up after ten times as many frames as it would need).
  void Seconds(float seconds);
  /// Runs frames until `done` is true or `maxFrames` ran; returns whether it became true.
  template <class F>
  bool RunUntil(F done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  // Touches, in screen pixels (origin bottom left, y up). Each takes effect in the next frame.
  void Press(Vec2 at);
  void Move(Vec2 to);
  void Release();
  /// Press, one frame, release, one frame.
  void Tap(Vec2 at);
  /// Press and release at the centre of the active UI element with this name; false if none.
  bool ClickButton(const std::string& name);
  void SetTouches(int extraTouches) { engine_->Feed().extraTouches = extraTouches; }
  void Key(const std::string& name, bool held) { engine_->SetKeyHeld(name, held); }
  void SetScript(InputScript script) {
    script_ = std::move(script);
    hasScript_ = true;
  }

  GameObject* Find(const std::string& name) const { return engine_->FindByName(name, true); }
  template <class T>
  T* Get(const std::string& objectName) const {
    GameObject* o = Find(objectName);
    return o ? o->GetComponent<T>() : nullptr;
  }

 private:
  std::unique_ptr<Engine> engine_;
  std::string dataDir_;
  bool ownsDataDir_ = false;
  InputScript script_;
  bool hasScript_ = false;
};

}  // namespace rc
