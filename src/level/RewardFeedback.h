#pragma once
// Rewards shown where they happen: a kill pops its coins over the spot and sends them flying to
// the coin counter, several kills in one blast are called out, and on the bonus stage every
// wrecked car shows what it will pay. It only shows: the coins themselves are paid by the
// components that pay them, whether or not a scene has this. Its object is a layer that fills
// the screen's canvas, so screen points map onto it without asking the UI where it is.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/registry.h"

namespace rc {

class AudioSource;
class Canvas;
class CoinCounter;
class Text;

class RewardFeedback : public Component {
  RC_COMPONENT_CLASS(RewardFeedback)
 public:
  /// The level screen's coin counter, which the coins fly to.
  Ref<CoinCounter> Counter;
  /// Where on the screen they land (the counter's coin icon).
  Ref<GameObject> CoinTarget;
  /// UI label copied over the spot of a reward; its text is set to the amount.
  TemplateRef RewardPop;
  /// UI picture copied for every coin in flight.
  TemplateRef FlyingCoin;
  /// Where the copies go, each a layer that fills this one; the pops' is drawn over the coins'
  /// so that a coin taking off never hides the amount. Unset: this object.
  Ref<GameObject> PopLayer;
  Ref<GameObject> CoinLayer;
  /// Label shown when one blast takes several criminals.
  Ref<Text> Callout;
  /// Played at the spot of each reward.
  SoundRef PopSound;

  /// Game seconds a pop stays, reference pixels above its spot it starts and how far it rises.
  float popSeconds = 0.9f;
  float popLift = 70;
  float popRise = 80;
  /// Game seconds from the pop to the coins' take-off, and of their flight.
  float flightDelay = 0.12f;
  float flightSeconds = 0.5f;
  /// Coins in the air for one wreck (a kill sends one).
  int coinsPerWreck = 5;
  /// Kills this close together (game seconds) count as one blast's.
  float comboSeconds = 0.4f;
  /// Game seconds the call-out stays.
  float calloutSeconds = 1.4f;

  /// A criminal was killed at `at` (world), paying `coins`.
  static void Kill(Vec3 at, float coins);
  /// A car was wrecked at `at` (world). Only the bonus stage pays for it.
  static void Wreck(Vec3 at);

  /// Pops and coins on screen now.
  int Pops() const { return static_cast<int>(pops_.size()); }
  int CoinsInFlight() const { return static_cast<int>(flights_.size()); }
  /// Kills of the blast being counted (0 once it is over).
  int Combo() const { return combo_; }

  void Start() override;
  void Update() override;
  static void Describe(ClassBuilder<RewardFeedback>& c);

 private:
  struct Pop {
    Ref<GameObject> obj;
    Vec3 world{0, 0, 0};  // followed while the camera moves, so the pop stays on its spot
    Vec2 at{0, 0};        // where it was last seen on the layer
    float age = 0;
    float coins = 0;
    int kills = 0;  // the kills it adds up (0: a wreck's)
  };
  struct Flight {
    Ref<GameObject> obj;
    Vec3 world{0, 0, 0};  // where it takes off from, seen again every frame: the camera moves
    Vec2 from{0, 0}, to{0, 0};
    float age = 0;
    float delay = 0;
    float coins = 0;
    bool promised = false;  // a bonus-stage wreck: paid when the level ends
  };

  void Reward(Vec3 at, float coins, int flyers, bool promised);
  /// The layer's size in reference pixels and the canvas's screen pixels per reference pixel.
  bool Layer(Vec2* size, float* scale) const;
  bool ToLocal(Vec3 world, Vec2* out) const;
  /// Keeps a pop's whole label on the screen.
  Vec2 KeepOnScreen(const GameObject& pop, Vec2 at) const;
  Vec2 TargetPoint();
  void Place(GameObject& o, Vec2 at, float scale, float alpha) const;
  void Arrive(const Flight& f);
  void RunCallout(float dt);

  Canvas* canvas_ = nullptr;
  AudioSource* speaker_ = nullptr;
  bool bonusStage_ = false;
  bool shown_ = true;
  std::vector<Pop> pops_;
  std::vector<Flight> flights_;
  int combo_ = 0;
  float sinceKill_ = 1e9f;
  float calloutAge_ = 1e9f;
  uint64_t targetFrame_ = ~uint64_t{0};
  Vec2 target_{0, 0};
};

}  // namespace rc
