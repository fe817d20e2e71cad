#include "app/autoplay.h"

#include <cmath>
#include <vector>

#include "aim/MoveCam.h"
#include "aim/ShootController.h"
#include "level/GameManager.h"
#include "level/SavedProgress.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "shop/UpGradeManager.h"

namespace rc::app {

namespace {

constexpr double kGiveUpSeconds = 240;  // a level the bot cannot finish in this much game time
constexpr int kAimSteps = 8;            // corrections per drag before firing anyway
constexpr float kProbePixels = 40;
constexpr double kSettleSeconds = 0.8;  // let blasts, ragdolls and rubble play out between shots

GameManager* Controller() { return FindObjectOfType<GameManager>(); }

bool Active(const Ref<GameObject>& o) { return o && o.Get()->ActiveInHierarchy(); }

}  // namespace

Autoplay::Autoplay(Engine& engine, int levels, std::ostream& out)
    : engine_(engine), out_(out), levelsToPlay_(levels) {
  if (levelsToPlay_ <= 0) finished_ = true;
}

double Autoplay::LevelSeconds() const { return engine_.Now() - levelStart_; }

void Autoplay::Press(Vec2 at) {
  pointer_ = at;
  engine_.Feed().pointer = at;
  engine_.Feed().pointerHeld = true;
}

void Autoplay::MoveTo(Vec2 at) {
  pointer_ = at;
  engine_.Feed().pointer = at;
}

void Autoplay::Release() { engine_.Feed().pointerHeld = false; }

void Autoplay::StartLevel() {
  rocketsFired_ = 0;
  levelStart_ = engine_.Now();
  phase_ = Phase::TapToPlay;
  phaseFrame_ = engine_.FrameCount();
}

void Autoplay::EndLevel(const std::string& result) {
  (result == "won" ? won_ : lost_)++;
  ++played_;
  out_ << "level " << level_ << " (world " << world_ << ", stage " << stage_ << "): " << result << ", "
       << rocketsFired_ << " rockets fired, " << CountActiveWithTag("Criminal") << " criminals left, "
       << static_cast<long>(std::lround(Prefs::GetFloat(Keys::Coins))) << " coins\n";
  if (played_ >= levelsToPlay_) {
    out_ << "autoplay: " << won_ << " won, " << lost_ << " lost\n";
    finished_ = true;
  }
}

bool Autoplay::PickTarget(Vec3* target) const {
  // The criminal with the most others inside one blast of it; on the bonus stage, where the
  // criminals are out of reach, the car nearest to the middle of the street.
  std::vector<GameObject*> men = FindGameObjectsWithTag("Criminal");
  const float radius = UpGradeManager::BlastRadius > 0 ? UpGradeManager::BlastRadius * 0.8f : 6.0f;
  // Far-off lookouts are there to be out of reach; do not waste rockets on them.
  auto reachable = [](Vec3 p) { return std::fabs(p.x) < 80 && std::fabs(p.z) < 100; };
  int best = -1;
  float bestScore = -1;
  for (size_t i = 0; i < men.size(); ++i) {
    Vec3 p = men[i]->Position();
    if (!reachable(p)) continue;
    float score = 0;
    for (GameObject* other : men)
      if (Distance(other->Position(), p) < radius) score += 1;
    score -= Distance(p, Vec3(0, 0, 0)) * 0.001f;  // ties: the one nearer the middle
    if (score > bestScore) {
      bestScore = score;
      best = static_cast<int>(i);
    }
  }
  if (best >= 0 && Prefs::GetInt(Keys::SubProgress) != 4) {
    *target = men[best]->Position();
    return true;
  }
  std::vector<GameObject*> cars = FindGameObjectsWithTag("Car");
  GameObject* nearest = nullptr;
  for (GameObject* c : cars)
    if (!nearest || std::fabs(c->Position().x) < std::fabs(nearest->Position().x)) nearest = c;
  if (nearest) {
    *target = nearest->Position();
    return true;
  }
  if (best >= 0) {
    *target = men[best]->Position();
    return true;
  }
  return false;
}

void Autoplay::BeforeFrame() {
  if (finished_) return;
  GameManager* gm = Controller();
  if (!gm) {
    phase_ = Phase::WaitLevel;
    return;
  }
  if (gm != levelController_) {
    levelController_ = gm;
    StartLevel();
  }
  if (LevelSeconds() > kGiveUpSeconds) {
    Release();
    EndLevel("stuck");
    finished_ = true;
    out_ << "autoplay: gave up on level " << level_ << "\n";
    return;
  }
  const uint64_t inPhase = engine_.FrameCount() - phaseFrame_;
  auto next = [&](Phase p) {
    phase_ = p;
    phaseFrame_ = engine_.FrameCount();
  };

  // The end of a level can come at any moment (the last criminal may fall to a late blast).
  if (phase_ != Phase::WaitPanel && phase_ != Phase::Leave && (GameManager::LevelPassed || Active(gm->LosePanel))) {
    Release();
    next(Phase::WaitPanel);
    return;
  }

  MoveCam* aim = FindObjectOfType<MoveCam>();
  switch (phase_) {
    case Phase::WaitLevel:
      break;
    case Phase::TapToPlay:
      // Give level loading its moment, then touch the middle of the screen, clear of the buttons.
      if (inPhase == 10) {
        // The level controller has given the level numbers their first values by now.
        level_ = Prefs::GetInt(Keys::Progress);
        world_ = Prefs::GetInt(Keys::WorldNumber);
        stage_ = Prefs::GetInt(Keys::SubProgress);
        Press(Vec2(engine_.Config().screenWidth * 0.5f, engine_.Config().screenHeight * 0.45f));
      }
      if (inPhase == 12) Release();
      if (inPhase > 12 && GameManager::GameStarted) next(Phase::WaitControls);
      if (inPhase > 120 && !GameManager::GameStarted) next(Phase::TapToPlay);
      break;
    case Phase::WaitControls:
      if (aim && aim->IsActiveAndEnabled() && !ShootController::RocketInPlay) next(Phase::Aim);
      break;
    case Phase::Aim: {
      GameObject* marker = aim ? aim->Aimer.Get() : nullptr;
      if (!marker) break;
      if (inPhase == 0) {
        if (GameManager::RocketsLeft <= 0 || !PickTarget(&target_)) {
          next(Phase::Settle);
          break;
        }
        pressAt_ = Vec2(engine_.Config().screenWidth * 0.5f, engine_.Config().screenHeight * 0.4f);
        Press(pressAt_);
        probe_ = 0;
        aimSteps_ = 0;
        break;
      }
      Vec3 now = marker->Position();
      if (probe_ == 0) {
        lastAimer_ = now;
        MoveTo(pointer_ + Vec2(kProbePixels, 0));
        probe_ = 1;
      } else if (probe_ == 1) {
        perPixelX_ = (now - lastAimer_) / kProbePixels;
        lastAimer_ = now;
        MoveTo(pointer_ + Vec2(0, kProbePixels));
        probe_ = 2;
      } else if (probe_ == 2) {
        perPixelY_ = (now - lastAimer_) / kProbePixels;
        probe_ = 3;
      }
      if (probe_ == 3) {
        Vec3 err = target_ - now;
        float miss = std::sqrt(err.x * err.x + err.z * err.z);
        float det = perPixelX_.x * perPixelY_.z - perPixelX_.z * perPixelY_.x;
        if (miss < 0.25f || aimSteps_ >= kAimSteps || std::fabs(det) < 1e-9f) {
          Release();
          rocketsBeforeShot_ = GameManager::RocketsLeft;
          next(Phase::Flight);
          break;
        }
        // Solve for the finger travel that moves the marker by the remaining error in x and z.
        float dx = (err.x * perPixelY_.z - err.z * perPixelY_.x) / det;
        float dy = (perPixelX_.x * err.z - perPixelX_.z * err.x) / det;
        MoveTo(pointer_ + Vec2(dx, dy));
        ++aimSteps_;
      }
      break;
    }
    case Phase::Flight:
      if (inPhase == 2) {
        if (GameManager::RocketsLeft < rocketsBeforeShot_) {
          ++rocketsFired_;
        } else {
          next(Phase::Settle);  // the release fired nothing (the launcher was busy): aim again
          break;
        }
      }
      if (inPhase > 2 && !ShootController::RocketInPlay && CountActiveWithTag("Rocket") == 0) next(Phase::Settle);
      break;
    case Phase::Settle:
      // Out of rockets, the level controller ends the level by itself; the bot just waits.
      if (inPhase * (1.0 / 60) >= kSettleSeconds && GameManager::RocketsLeft > 0) next(Phase::Aim);
      break;
    case Phase::WaitPanel:
      if (GameManager::LevelPassed && Active(gm->ContinueButton)) {
        EndLevel("won");
        if (!finished_ && engine_.locateUiElement) {
          if (auto at = engine_.locateUiElement("ContinueButton")) {
            Press(*at);
            next(Phase::Leave);
          }
        }
      } else if (!GameManager::LevelPassed && Active(gm->LosePanel)) {
        EndLevel("lost");
        if (!finished_ && engine_.locateUiElement) {
          if (auto at = engine_.locateUiElement("RestartScene")) {
            Press(*at);
            next(Phase::Leave);
          }
        }
      }
      break;
    case Phase::Leave:
      if (inPhase >= 1) Release();
      break;
  }
}

}  // namespace rc::app
