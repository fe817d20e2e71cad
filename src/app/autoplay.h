#pragma once
// The autoplay bot: plays main-mode levels through the same input path a player uses (press,
// drag, release in screen pixels), one level after another from the stored progress.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"

namespace rc {

class Engine;
class GameManager;
class GameObject;
class MoveCam;
class ProgressionManager;
class SurvivalSpawner;

namespace app {

class Autoplay {
 public:
  /// Plays `levels` levels, writing one line per level and a summary line to `out`.
  Autoplay(Engine& engine, int levels, std::ostream& out);

  /// Feeds the input for the coming frame; call before every Engine::Frame.
  void BeforeFrame();
  /// True once every level has been played (or the bot gave up on one).
  bool Finished() const { return finished_; }
  int Won() const { return won_; }
  int Lost() const { return lost_; }

 private:
  enum class Phase { WaitLevel, TapToPlay, WaitControls, Aim, Flight, Settle, WaitPanel, Leave };

  // One step of the frame each: the phase changes, and what each phase does with the finger.
  void Next(Phase p);
  bool GiveUpIfStuck();
  bool LevelJustEnded(const GameManager& gm) const;
  void TapToPlay(uint64_t inPhase);
  void Aim(MoveCam* aim, uint64_t inPhase);
  void Flight(uint64_t inPhase);
  void WaitPanel(const GameManager& gm);
  /// Takes a power-up offer that is on screen while the finger is free: a tap on its button,
  /// then a wait while its video plays. True while an offer is being taken; the phase then
  /// starts over once the video is done.
  bool TakeOffers(const GameManager& gm);
  bool FingerFree(uint64_t inPhase) const;

  void StartLevel();
  /// Plans one drag that puts the aim marker over `target_`: press and end points in pixels.
  void PlanDrag(const MoveCam& aim, const GameObject& marker);
  /// Finger travel in pixels that moves the marker by `worldOffset`.
  Vec2 PixelsFor(const GameObject& marker, Vec3 worldOffset) const;
  void EndLevel(const std::string& result);
  /// Picks the next shot's aim point (and, when it is a criminal, remembers whom).
  bool PickTarget(Vec3* target);
  /// Where a criminal will be when a rocket fired now lands.
  Vec3 Led(const GameObject& man) const;
  /// Survival: the zombie to shoot next, led by where it will be when the rocket lands.
  bool PickZombie(Vec3* target) const;
  /// Survival: reports waves and the end of the run, takes the replay when offered. True while
  /// the run is paused on a panel, when the shooting must wait.
  bool WatchSurvival(SurvivalSpawner& run);
  void EndRun(const char* cause);
  void Press(Vec2 at);
  void MoveTo(Vec2 at);
  void Release();
  double LevelSeconds() const;

  Engine& engine_;
  std::ostream& out_;
  int levelsToPlay_;
  int played_ = 0, won_ = 0, lost_ = 0;
  bool finished_ = false;
  bool trace_ = false;

  Phase phase_ = Phase::WaitLevel;
  uint64_t phaseFrame_ = 0;
  double levelStart_ = 0;
  uint64_t levelController_ = 0;  // object id of the level controller of the level being played
  // Kept from frame to frame; they empty themselves when a scene load removes their objects.
  mutable Ref<GameManager> controller_;
  mutable Ref<MoveCam> aim_;
  int level_ = 0, world_ = 0, stage_ = 0;
  int rocketsFired_ = 0;
  int criminalsAtStart_ = 0;
  int rocketsBeforeShot_ = 0;

  // Power-up offers of the level being played.
  ProgressionManager* offers_ = nullptr;
  std::vector<std::string> tried_;     // offers pressed in this level, taken or not
  std::vector<std::string> powerUps_;  // offers whose reward was granted, for the level's line
  std::string taking_;                 // the offer being taken, empty when none
  uint64_t takeFrame_ = 0;
  bool asked_ = false;  // its tap asked for a video
  // Survival: one run, played wave after wave until `levelsToPlay_` waves are cleared.
  bool survival_ = false;
  int wavesCleared_ = 0;
  bool sawCompleted_ = false;  // the wave controller's WaveCompleted as of the last frame
  bool waveClearing_ = false;  // a clear has been noticed and its line is not written yet
  double clearedAt_ = 0;
  bool lossReported_ = false;  // the run's current stop has had its line
  bool replayPressed_ = false;

  // One drag: the pointer moves until the aim marker is over the target.
  Vec3 target_{0, 0, 0};
  Ref<GameObject> targetMan_;
  Vec2 pointer_{0, 0};
  Vec2 pressAt_{0, 0};
  Vec2 dragTo_{0, 0};
  int aimSteps_ = 0;
};

}  // namespace app
}  // namespace rc
