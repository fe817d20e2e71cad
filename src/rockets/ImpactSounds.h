#pragma once
// What destruction sounds like and how hard it shakes the hand: the blast's boom, masonry
// crumbling, windows breaking and cars folding. One object of the level carries it; the
// destruction components report to it, and a scene without one is silent.
#include "platform/assets.h"
#include "platform/registry.h"

namespace rc {

class AudioSource;

class ImpactSounds : public Component {
  RC_COMPONENT_CLASS(ImpactSounds)
 public:
  SoundRef Boom;
  SoundRef Crumble;
  SoundRef Glass;
  SoundRef Crunch;
  /// Blast radius (world units) that booms at full volume and shakes at full strength; the
  /// power upgrade's cap, so every upgrade step is felt.
  float fullRadius = 20;

  /// How hard a blast of `radius` shakes the hand, 0 to 1.
  static float BlastStrength(float radius, float fullRadius = 20);

  /// A rocket or charge went off: the boom (bigger blasts louder and deeper) and a haptic pulse
  /// scaled with it. The pulse comes even where no ImpactSounds is in the scene.
  static void Blast(float radius);
  /// A building section gave way; with windows, the glass breaks too.
  static void SectionBroke(bool withWindows);
  /// A car was wrecked.
  static void CarWrecked();

  void Start() override;
  static void Describe(ClassBuilder<ImpactSounds>& c);

 private:
  void Play(const SoundRef& sound, float volume, float pitch);
  AudioSource* speaker_ = nullptr;
};

}  // namespace rc
