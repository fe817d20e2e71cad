#pragma once
// The coin balance on the level screen, shown the way a player feels it: when coins come in it
// rolls up to the new total with a tick that climbs in pitch, and coins still flying towards it
// are counted only when they land. The level controller writes the plain balance into the same
// label every frame; this runs after it and shows the rolling figure instead. Spending shows at
// once.
#include "platform/assets.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace rc {

class Text;
class AudioSource;

class CoinCounter : public Component {
  RC_COMPONENT_CLASS(CoinCounter)
 public:
  // After the level controller's label write, so the rolling figure is the one drawn.
  static constexpr int ExecutionOrder = 100;

  /// Game seconds a roll takes to catch up, however many coins came in.
  float rollSeconds = 0.5f;
  /// The slowest roll, in coins per game second, so the last coins do not crawl in.
  float minRollSpeed = 12;
  /// Played as the shown figure rises; each tick of a run a little higher.
  SoundRef Tick;
  /// Game seconds between ticks at the most, so a roll of hundreds does not buzz.
  float tickGapSeconds = 0.05f;
  /// Each tick of a run is this much higher in pitch (1 is an octave), up to `maxPitch`.
  float pitchStep = 0.06f;
  float maxPitch = 2;
  /// A pause this long (game seconds) starts the next run at the bottom again.
  float runGapSeconds = 0.6f;
  /// The counter swells to this scale when coins land on it and settles back.
  float bumpScale = 1.3f;
  float bumpSeconds = 0.25f;

  /// Coins already paid but still on their way: the figure waits for them.
  void Hold(float coins);
  /// Coins that reached the counter: the figure may roll up by them.
  void Land(float coins);
  /// Coins promised by the level but paid only when it ends (the bonus stage's wrecks): the
  /// figure counts them as if paid.
  void Promise(float coins);

  /// The figure the label shows now.
  float Shown() const { return static_cast<float>(shown_); }
  /// The figure it is rolling to.
  float Target() const;
  /// Ticks played since the level started.
  int Ticks() const { return ticks_; }

  void Start() override;
  void Update() override;
  static void Describe(ClassBuilder<CoinCounter>& c);

 private:
  void Write();
  Text* label_ = nullptr;
  Format::NumberText text_;  // the label's, written every frame
  AudioSource* speaker_ = nullptr;
  double shown_ = 0;
  double rollTo_ = 0;
  double rollSpeed_ = 0;
  float held_ = 0;
  float promised_ = 0;
  float sinceTick_ = 1e9f;
  float bumpAge_ = 1e9f;
  int run_ = 0;
  int ticks_ = 0;
  long lastWhole_ = 0;
};

}  // namespace rc
