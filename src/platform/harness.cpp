/*
 * Drives a headless engine frame by frame. The constructor settles the data directory, builds the
 * engine, applies preferences and then loads the scene. The touch methods only write the engine's
 * input feed; Frame, on which the other running methods are built, makes the engine act on it,
 * with a script's due events written in just before.
 */
#include "platform/harness.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/registry.h"

namespace rc {

namespace {
std::string MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "rubble-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  char* made = mkdtemp(buf.data());
  return made ? std::string(made) : std::string("/tmp/rubble-harness");
}
}  // namespace

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options o) {
  if (o.freshLaunch) ResetClassWideFields();
  dataDir_ = o.dataDir;
  if (dataDir_.empty()) {
    dataDir_ = MakeTempDir();
    ownsDataDir_ = true;
  }
  EngineConfig cfg;
  cfg.contentDir = o.contentDir;
  cfg.dataDir = dataDir_;
  cfg.seed = o.seed;
  cfg.headless = true;
  cfg.screenWidth = o.screenWidth;
  cfg.screenHeight = o.screenHeight;
  cfg.languageOverride = o.language;
  cfg.drawUi = o.drawUi;
  engine_ = std::make_unique<Engine>(cfg);
  // Preferences go in before the scene loads, so that its start-up code can already read them.
  for (auto& [k, v] : o.setInts) engine_->Prefs().SetInt(k, v);
  for (auto& [k, v] : o.setFloats) engine_->Prefs().SetFloat(k, v);
  if (!o.scene.empty()) engine_->LoadSceneNow(o.scene);
}

Harness::~Harness() {
  // The engine goes first, while its data directory still exists; left to member destruction, it
  // would outlive the removal below.
  engine_.reset();
  if (ownsDataDir_) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
}

void Harness::Frame() {
  float seconds = kFrameSeconds;
  if (hasScript_) {
    seconds = script_.FrameSeconds(engine_->FrameCount(), kFrameSeconds);
    script_.Apply(*engine_);
  }
  engine_->Frame(seconds);
}

void Harness::Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

void Harness::Seconds(float seconds) {
  double until = engine_->Now() + seconds - 1e-6;
  // For 1 second this allows about 610 frames: ten times the usual 60, plus 10 so that very short
  // waits get some too.
  int budget = static_cast<int>(seconds / kFrameSeconds * 10) + 10;
  while (engine_->Now() < until && budget-- > 0) Frame();
}

void Harness::Press(Vec2 at) {
  engine_->Feed().pointer = at;
  engine_->Feed().pointerHeld = true;
}

void Harness::Move(Vec2 to) { engine_->Feed().pointer = to; }

void Harness::Release() { engine_->Feed().pointerHeld = false; }

void Harness::Tap(Vec2 at) {
  Press(at);
  Frame();
  Release();
  Frame();
}

bool Harness::ClickButton(const std::string& name) {
  if (!engine_->locateUiElement) return false;
  auto at = engine_->locateUiElement(name);
  if (!at) return false;
  Tap(*at);
  return true;
}

}  // namespace rc
