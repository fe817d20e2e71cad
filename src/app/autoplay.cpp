#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "aim/MoveCam.h"
#include "aim/ShootController.h"
#include "level/GameManager.h"
#include "level/ProgressionManager.h"
#include "level/SavedProgress.h"
#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/nav.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "shop/UpGradeManager.h"
#include "survival/ClimbingMan.h"
#include "survival/SurvivalSpawner.h"

namespace rc::app {

namespace {

constexpr double kGiveUpSeconds = 240;        // a level the bot cannot finish in this much game time
constexpr int kAimSteps = 4;                  // corrections per drag before firing anyway
constexpr int kDragFrames = 6;                // frames a drag takes from press to its planned end
constexpr float kEdge = 24;                   // keep the finger this far inside the screen
constexpr double kSettleSeconds = 0.8;        // let blasts, ragdolls and rubble play out between shots
constexpr double kFrameSeconds = 1.0 / 60;    // the headless runner's fixed frame
constexpr uint64_t kLoadFrames = 10;          // frames given to level loading before the tap to play
constexpr uint64_t kTapFrames = 2;            // how long the tap to play holds the finger down
constexpr uint64_t kTapRetryFrames = 120;     // a tap that started nothing is tried again after this
constexpr uint64_t kLaunchFrames = 2;         // after a release, the launcher has fired by now or not at all
constexpr float kOnTarget = 0.25f;            // world units between marker and target that need no nudge
constexpr uint64_t kOfferGiveUpFrames = 600;  // an offer whose video never came is left alone after this
constexpr float kRocketSpeed = 70;            // a rocket's own speed before any upgrade is published

// The offers the bot takes, in the order it looks at them: the name on its per-level line and
// the field of the power-up controller that holds the button.
struct OfferButton {
  const char* name;
  Ref<GameObject> ProgressionManager::*button;
};
const OfferButton kOffers[] = {
    {"RapidFire", &ProgressionManager::RapidFireButton},
    {"Frenzy", &ProgressionManager::FrenzyButton},
    {"Cluster", &ProgressionManager::ClusterButton},
    {"AddFive", &ProgressionManager::AddFiveButton},
};
constexpr double kPaySeconds = 2.6;         // a cleared wave's coins and rockets are paid by then
constexpr float kRocketLeadSeconds = 0.9f;  // drag, launch and flight, roughly

// Any object, in any state: the component is kept and its state checked on each use.
template <class T>
Ref<T> FindForKeeps(const Engine& engine) {
  T* found = nullptr;
  engine.VisitObjects([&](GameObject& o) {
    found = o.GetComponent<T>();
    return found == nullptr;
  });
  return found ? found->template SelfRef<T>() : Ref<T>();
}

// The first active, enabled one, as a search of the scene would find it, but the level's one
// controller and aim control are found once per scene load and kept, not searched for every
// frame.
template <class T>
T* ActiveKept(Ref<T>& kept, const Engine& engine) {
  if (!kept) kept = FindForKeeps<T>(engine);
  T* t = kept.Get();
  return t && t->Owner().ActiveInHierarchy() && t->Enabled() ? t : nullptr;
}

bool Active(const Ref<GameObject>& o) { return o && o.Get()->ActiveInHierarchy(); }

}  // namespace

Autoplay::Autoplay(Engine& engine, int levels, std::ostream& out) : engine_(engine), out_(out), levelsToPlay_(levels) {
  // RUBBLE_AUTOPLAY_TRACE=1 shows the bot's phases on standard error, for tuning levels.
  const char* trace = std::getenv("RUBBLE_AUTOPLAY_TRACE");
  trace_ = trace && *trace && *trace != '0';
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
  if (trace_) std::cerr << "autoplay: frame " << engine_.FrameCount() << " a level starts\n";
  survival_ = FindObjectOfType<SurvivalSpawner>() != nullptr;
  rocketsFired_ = 0;
  offers_ = FindObjectOfType<ProgressionManager>();
  tried_.clear();
  powerUps_.clear();
  taking_.clear();
  criminalsAtStart_ = 0;
  levelStart_ = engine_.Now();
  phase_ = Phase::TapToPlay;
  phaseFrame_ = engine_.FrameCount();
}

void Autoplay::EndLevel(const std::string& result) {
  (result == "won" ? won_ : lost_)++;
  ++played_;
  // Scripts read this line by its leading fields: new facts go after the coins, never before.
  out_ << "level " << level_ << " (world " << world_ << ", stage " << stage_ << "): " << result << ", " << rocketsFired_
       << " rockets fired, " << CountActiveWithTag("Criminal") << " criminals left, "
       << static_cast<long>(std::lround(Prefs::GetFloat(Keys::Coins))) << " coins, " << criminalsAtStart_
       << " criminals at the start";
  for (size_t i = 0; i < powerUps_.size(); ++i) out_ << (i ? ", " : ", power-ups: ") << powerUps_[i];
  out_ << "\n";
  if (played_ >= levelsToPlay_) {
    out_ << "autoplay: " << won_ << " won, " << lost_ << " lost\n";
    finished_ = true;
  }
}

Vec3 Autoplay::Led(const GameObject& man) const {
  // A walking criminal is aimed at where it will be when the rocket lands: the flight from the
  // launcher plus the drag still to come, but no further than where it is walking to.
  const Vec3 at = man.Position();
  const auto* agent = man.GetComponent<NavMeshAgent>();
  if (!agent || !agent->IsActiveAndEnabled() || agent->Arrived() || !agent->HasDestination()) return at;
  const Vec3 v = agent->Velocity();
  const float pace = std::sqrt(v.x * v.x + v.z * v.z);
  if (pace < 0.1f) return at;
  const ShootController* shooter = FindObjectOfType<ShootController>();
  const GameObject* from = shooter ? shooter->ShootFrom.Get() : nullptr;
  const float speed = UpGradeManager::RocketSpeed > 0 ? UpGradeManager::RocketSpeed : kRocketSpeed;
  const float flight = from ? Distance(from->Position(), at) / speed : 0.5f;
  const float seconds = flight + static_cast<float>((kAimSteps - aimSteps_ + 1) * kFrameSeconds);
  Vec3 left = agent->Destination() - at;
  left.y = 0;
  const float ahead = std::min(pace * seconds, std::sqrt(left.x * left.x + left.z * left.z));
  return at + Vec3(v.x, 0, v.z) / pace * ahead;
}

bool Autoplay::PickTarget(Vec3* target) {
  targetMan_ = Ref<GameObject>();
  if (survival_) return PickZombie(target);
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
    targetMan_ = men[best]->SelfRef();
    *target = Led(*men[best]);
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

bool Autoplay::PickZombie(Vec3* target) const {
  // The zombie nearest the hostages first, unless a blast at another one takes more of them.
  const GameObject* hostage = FindWithTag("HostageLocation");
  const Vec3 safe = hostage ? hostage->Position() : Vec3(0, 0, 0);
  std::vector<GameObject*> zombies;
  for (GameObject* o : FindGameObjectsWithTag("Criminal"))
    if (o->GetComponent<ClimbingMan>()) zombies.push_back(o);
  const float radius = UpGradeManager::BlastRadius > 0 ? UpGradeManager::BlastRadius * 0.6f : 6.0f;
  const GameObject* best = nullptr;
  float bestScore = 0;
  for (GameObject* z : zombies) {
    float score = -Distance(z->Position(), safe) * 0.1f;
    for (GameObject* other : zombies)
      if (other != z && Distance(other->Position(), z->Position()) < radius) score += 1;
    if (!best || score > bestScore) {
      best = z;
      bestScore = score;
    }
  }
  if (!best) return false;
  Vec3 at = best->Position();
  // A running zombie will have moved on by the time the rocket lands; a climbing one goes up.
  const ClimbingMan* legs = best->GetComponent<ClimbingMan>();
  if (legs && !legs->climbing && !legs->StopCharacter) {
    Vec3 ahead = best->Forward();
    ahead.y = 0;
    Vec3 lead = at + ahead * (legs->runSpeedTemp * kRocketLeadSeconds);
    // Not past the hostages' side of the fence line it is heading for.
    if (Distance(lead, safe) < Distance(at, safe)) at = lead;
  }
  at.y = 0;
  *target = at;
  return true;
}

void Autoplay::EndRun(const char* cause) {
  Release();
  out_ << "survival: " << wavesCleared_ << " waves cleared, ended by " << cause << "\n";
  finished_ = true;
}

bool Autoplay::WatchSurvival(SurvivalSpawner& run) {
  const int wave = wavesCleared_ + 1;
  // WaveCompleted stays set until the next wave is under way: only its rise is a clear.
  if (run.WaveCompleted && !sawCompleted_ && !lossReported_) {
    waveClearing_ = true;
    clearedAt_ = engine_.Now();
  }
  sawCompleted_ = run.WaveCompleted;
  if (waveClearing_ && engine_.Now() - clearedAt_ >= kPaySeconds) {
    waveClearing_ = false;
    ++wavesCleared_;
    out_ << "wave " << wave << ": cleared, " << GameManager::RocketsLeft << " rockets left, "
         << static_cast<long>(std::lround(Prefs::GetFloat(Keys::Coins))) << " coins\n";
    if (wavesCleared_ >= levelsToPlay_) {
      EndRun("limit");
      return true;
    }
  }
  if (!run.RunOver()) {
    lossReported_ = false;
    replayPressed_ = false;
    return false;
  }
  // The run has stopped: the hostage was reached or the rockets are gone.
  if (waveClearing_) return true;  // a wave won with the last rocket still gets its line first
  if (!lossReported_) {
    lossReported_ = true;
    Release();
    Next(Phase::Settle);
    if (SurvivalSpawner::HostageKilled) out_ << "wave " << wave << ": lost to the hostage\n";
    else out_ << "wave " << wave << ": out of rockets\n";
  }
  if (Active(run.LosePanel)) {
    EndRun(SurvivalSpawner::HostageKilled ? "hostage" : "rockets");
    return true;
  }
  if (Active(run.ReplayPanel) && !replayPressed_ && engine_.locateUiElement) {
    if (auto at = engine_.locateUiElement("ReplayThisWave")) {
      Press(*at);
      replayPressed_ = true;
    }
  } else if (replayPressed_) {
    Release();
  }
  return true;
}

Vec2 Autoplay::PixelsFor(const GameObject& marker, Vec3 worldOffset) const {
  // The marker moves in its parent's x-z plane, one unit per `SensitivityAdjust` pixels, in the
  // same direction as the finger: x with x, z with the finger's y.
  const MoveCam* aim = ActiveKept(aim_, engine_);
  const GameObject* parent = marker.Parent();
  Vec3 local = parent ? parent->InverseTransformDirection(worldOffset) : worldOffset;
  if (parent) {
    Vec3 s = parent->LossyScale();
    local = Vec3(s.x != 0 ? local.x / s.x : 0, 0, s.z != 0 ? local.z / s.z : 0);
  }
  float k = aim ? aim->SensitivityAdjust : 250;
  return Vec2(local.x * k, local.z * k);
}

void Autoplay::PlanDrag(const MoveCam& aim, const GameObject& marker) {
  // Where the finger must end relative to where it starts, from the committed bases: the drag
  // value is base + (start - finger) and the marker sits at minus that over the sensitivity.
  const GameObject* parent = marker.Parent();
  Vec3 local = parent ? parent->InverseTransformPoint(target_) : target_;
  auto clampDrag = [](float v, float lowest, float highest) {
    if (v <= lowest) v = lowest;
    if (v >= highest) v = highest;
    return v;
  };
  float wantX = clampDrag(-local.x * aim.SensitivityAdjust, aim.MaxHieghtX, aim.MaxBottomX);
  float wantY = clampDrag(-local.z * aim.SensitivityAdjust, aim.MaxHieght, aim.MaxBottom);
  // Finger end minus finger start. The drag value is the raw base plus the travel, clamped
  // afterwards, so a base that starts outside the rectangle (a level's first shot) costs travel.
  Vec2 travel(aim.fingerUpPlusX - wantX, aim.fingerUpPlus - wantY);
  const float w = static_cast<float>(engine_.Config().screenWidth);
  const float h = static_cast<float>(engine_.Config().screenHeight);
  // Start where the whole drag stays on screen and clear of the top bar.
  auto place = [](float span, float lo, float hi) {
    float start = (lo + hi) * 0.5f - span * 0.5f;
    if (start < lo) start = lo;
    if (start > hi) start = hi;
    if (start + span < lo) start = lo - span;
    if (start + span > hi) start = hi - span;
    return start;
  };
  float sx = place(travel.x, kEdge, w - kEdge);
  float sy = place(travel.y, h * 0.15f, h * 0.75f);
  pressAt_ = Vec2(sx, sy);
  dragTo_ = Vec2(sx + travel.x, sy + travel.y);
}

void Autoplay::Next(Phase p) {
  if (trace_)
    std::cerr << "autoplay: frame " << engine_.FrameCount() << " phase " << static_cast<int>(phase_) << " -> "
              << static_cast<int>(p) << ", rockets " << GameManager::RocketsLeft << ", criminals "
              << CountActiveWithTag("Criminal") << "\n";
  phase_ = p;
  // A phase counts its frames from the next call, so its first call sees 0.
  phaseFrame_ = engine_.FrameCount() + 1;
}

bool Autoplay::GiveUpIfStuck() {
  if (LevelSeconds() <= kGiveUpSeconds) return false;
  Release();
  EndLevel("stuck");
  finished_ = true;
  out_ << "autoplay: gave up on level " << level_ << "\n";
  return true;
}

bool Autoplay::LevelJustEnded(const GameManager& gm) const {
  // Only once the level controller has started: until then the class-wide flags still describe
  // the level before.
  switch (phase_) {
    case Phase::WaitLevel:
    case Phase::TapToPlay:
    case Phase::WaitPanel:
    case Phase::Leave: return false;
    default: return GameManager::LevelPassed || Active(gm.LosePanel);
  }
}

void Autoplay::TapToPlay(uint64_t inPhase) {
  // Give level loading its moment, then touch the middle of the screen, clear of the buttons.
  if (inPhase == kLoadFrames) {
    // The level controller has given the level numbers their first values by now.
    level_ = Prefs::GetInt(Keys::Progress);
    world_ = Prefs::GetInt(Keys::WorldNumber);
    stage_ = Prefs::GetInt(Keys::SubProgress);
    Press(Vec2(engine_.Config().screenWidth * 0.5f, engine_.Config().screenHeight * 0.45f));
  }
  const uint64_t released = kLoadFrames + kTapFrames;
  if (inPhase == released) Release();
  if (inPhase > released && GameManager::GameStarted) {
    // Every criminal of the level exists by now: the rocket count has been set from them.
    criminalsAtStart_ = CountActiveWithTag("Criminal");
    Next(Phase::WaitControls);
  }
  if (inPhase > kTapRetryFrames && !GameManager::GameStarted) Next(Phase::TapToPlay);
}

void Autoplay::Aim(MoveCam* aim, uint64_t inPhase) {
  GameObject* marker = aim ? aim->Aimer.Get() : nullptr;
  if (!marker) return;
  if (inPhase == 0) {
    if (GameManager::RocketsLeft <= 0 || !PickTarget(&target_)) {
      Next(Phase::Settle);
      return;
    }
    PlanDrag(*aim, *marker);
    Press(pressAt_);
    aimSteps_ = 0;
    return;
  }
  // Slide the finger to the planned end point over a few frames, as a player would.
  if (inPhase <= kDragFrames) {
    float t = static_cast<float>(inPhase) / kDragFrames;
    MoveTo(pressAt_ + (dragTo_ - pressAt_) * t);
    return;
  }
  // Then nudge: the marker's own position tells how far the plan was off (edges, scale),
  // and a walking target has moved on meanwhile.
  if (GameObject* man = targetMan_.Get(); man && man->ActiveInHierarchy()) target_ = Led(*man);
  Vec3 now = marker->Position();
  Vec3 err = target_ - now;
  float miss = std::sqrt(err.x * err.x + err.z * err.z);
  if (trace_)
    std::cerr << "autoplay: aim miss " << miss << " marker " << now.x << "," << now.z << " target " << target_.x << ","
              << target_.z << "\n";
  if (miss < kOnTarget || aimSteps_ >= kAimSteps) {
    Release();
    rocketsBeforeShot_ = GameManager::RocketsLeft;
    Next(Phase::Flight);
    return;
  }
  MoveTo(pointer_ + PixelsFor(*marker, err));
  ++aimSteps_;
}

void Autoplay::Flight(uint64_t inPhase) {
  if (inPhase == kLaunchFrames) {
    if (GameManager::RocketsLeft >= rocketsBeforeShot_) {
      Next(Phase::Settle);  // the release fired nothing (the launcher was busy): aim again
      return;
    }
    ++rocketsFired_;
  }
  if (inPhase > kLaunchFrames && !ShootController::RocketInPlay && CountActiveWithTag("Rocket") == 0)
    Next(Phase::Settle);
}

void Autoplay::WaitPanel(const GameManager& gm) {
  const char* button = nullptr;
  if (GameManager::LevelPassed && Active(gm.ContinueButton)) {
    EndLevel("won");
    button = "ContinueButton";
  } else if (!GameManager::LevelPassed && Active(gm.LosePanel)) {
    EndLevel("lost");
    button = "RestartScene";
  }
  if (!button || finished_ || !engine_.locateUiElement) return;
  if (auto at = engine_.locateUiElement(button)) {
    Press(*at);
    Next(Phase::Leave);
  }
}

bool Autoplay::FingerFree(uint64_t inPhase) const {
  switch (phase_) {
    case Phase::TapToPlay: return inPhase < kLoadFrames;  // before the tap that starts play
    case Phase::WaitControls:
    case Phase::Settle:
    case Phase::WaitPanel: return true;
    default: return false;
  }
}

bool Autoplay::TakeOffers(const GameManager& gm) {
  if (!offers_) return false;
  if (!taking_.empty()) {
    const uint64_t in = engine_.FrameCount() - takeFrame_;
    if (in == kTapFrames) Release();
    if (offers_->AdCalledFromHere) asked_ = true;
    // The video pauses the game; its answer is collected in the first frame after it closes. A
    // tap that asked for nothing (the button was leaving) is over at once.
    const bool paid = asked_ && !offers_->AdCalledFromHere;
    const bool missed = !asked_ && in > kTapFrames + 1;
    if ((in > kTapFrames && !Ads::FullScreenAdOpen() && (paid || missed)) || in > kOfferGiveUpFrames) {
      if (paid) powerUps_.push_back(taking_);
      if (trace_) std::cerr << "autoplay: offer " << taking_ << (paid ? " taken\n" : " not paid\n");
      taking_.clear();
      Next(phase_);
    }
    return true;
  }
  // A panel over the screen would take the tap meant for a button under it.
  if (!FingerFree(engine_.FrameCount() - phaseFrame_) || Active(gm.WinPanel) || Active(gm.LosePanel) ||
      !engine_.locateUiElement)
    return false;
  for (const OfferButton& o : kOffers) {
    const Ref<GameObject>& button = offers_->*o.button;
    if (!Active(button) || std::find(tried_.begin(), tried_.end(), o.name) != tried_.end()) continue;
    auto at = engine_.locateUiElement(button.Get()->Name());
    if (!at) continue;
    tried_.push_back(o.name);
    taking_ = o.name;
    asked_ = false;
    takeFrame_ = engine_.FrameCount();
    Press(*at);
    return true;
  }
  return false;
}

void Autoplay::BeforeFrame() {
  if (finished_) return;
  GameManager* gm = ActiveKept(controller_, engine_);
  if (!gm) {
    phase_ = Phase::WaitLevel;
    return;
  }
  // A reloaded scene may reuse the old controller's memory; object ids are never reused.
  if (gm->Owner().Id() != levelController_) {
    levelController_ = gm->Owner().Id();
    StartLevel();
  }
  if (survival_) {
    if (SurvivalSpawner* run = FindObjectOfType<SurvivalSpawner>())
      if (WatchSurvival(*run) || finished_) return;
  } else {
    if (GiveUpIfStuck()) return;
    if (TakeOffers(*gm)) return;
    // The end of a level can come at any moment (the last criminal may fall to a late blast).
    if (LevelJustEnded(*gm)) {
      Release();
      Next(Phase::WaitPanel);
      return;
    }
  }
  const uint64_t inPhase = engine_.FrameCount() - phaseFrame_;
  switch (phase_) {
    case Phase::WaitLevel: break;
    case Phase::TapToPlay: TapToPlay(inPhase); break;
    case Phase::WaitControls: {
      MoveCam* aim = ActiveKept(aim_, engine_);
      if (aim && aim->IsActiveAndEnabled() && !ShootController::RocketInPlay) Next(Phase::Aim);
      break;
    }
    case Phase::Aim: Aim(ActiveKept(aim_, engine_), inPhase); break;
    case Phase::Flight: Flight(inPhase); break;
    case Phase::Settle:
      // Out of rockets, the level controller ends the level by itself; the bot just waits.
      if (inPhase * kFrameSeconds >= kSettleSeconds && GameManager::RocketsLeft > 0) Next(Phase::Aim);
      break;
    case Phase::WaitPanel: WaitPanel(*gm); break;
    case Phase::Leave:
      if (inPhase >= 1) Release();
      break;
  }
}

}  // namespace rc::app
