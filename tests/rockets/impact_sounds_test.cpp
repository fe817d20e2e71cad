// Destruction as it is heard and felt, in the shipped main scene: a big blast into a block of
// buildings stays a few voices under the boom, and the haptic pulse grows with the blast.
#include <gtest/gtest.h>

#include <vector>

#include "level/SavedProgress.h"
#include "platform/audio.h"
#include "platform/audio/audio_module.h"
#include "platform/haptics.h"
#include "platform/harness.h"
#include "platform/scene.h"

namespace rc::test {
namespace {

// World 8, stage 6: a city of twenty building sections.
Harness::Options Level(float blastRadius, int haptic = 0) {
  Harness::Options o;
  o.scene = "MainMode";
  o.setInts = {{"Progress", 55}, {"SubProgress", 6}, {"WorldNumber", 8}, {"Haptic", haptic}};
  o.setFloats = {{"BlastRadius", blastRadius}};
  return o;
}

void BlastAt(Vec3 at) { ASSERT_NE(Instantiate(LoadTemplate("ExplosionBlast"), at, Identity()), nullptr); }

TEST(ImpactSounds, ABarrageIntoBuildingsIsAFewVoicesUnderTheBoom) {
  // A cluster shot's worth of blasts in one frame, each into a building section.
  Harness h(Level(20));
  h.Frames(3);
  std::vector<GameObject*> sections = FindGameObjectsWithTag("ExplodableSection");
  ASSERT_GE(sections.size(), 8u);
  const int before = CountActiveWithTag("ExplodableSection");
  for (size_t i = 0; i < 8; ++i) BlastAt(sections[i * sections.size() / 8]->Position());
  h.Frames(2);
  const int broken = before - CountActiveWithTag("ExplodableSection");
  ASSERT_GE(broken, 4);
  EXPECT_EQ(Audio::VoicesOf(FindSound("crumble")), 3);
  EXPECT_EQ(Audio::VoicesOf(FindSound("blast")), 2);
  EXPECT_LE(Audio::ActiveVoices(), AudioModule::kMaxVoices);
  // The boom is on top: everything else is turned down while it sounds.
  EXPECT_LT(h.engine().Module<AudioModule>()->DuckGain(), 1.0f);
}

TEST(ImpactSounds, TheHapticPulseGrowsWithTheBlastAndStaysOffWhenSwitchedOff) {
  struct Case {
    float radius;
    int haptic;  // 0: on
    float strength;
    bool pulses;
  };
  // 12 is the power upgrade's start, 20 its cap.
  for (Case c : {Case{12, 0, 0.6f, true}, Case{20, 0, 1.0f, true}, Case{20, 1, 0, false}}) {
    SCOPED_TRACE(c.radius);
    Harness h(Level(c.radius, c.haptic));
    h.Frames(3);
    const int before = Haptics::PulseCount();
    // Far from every criminal, so no kill adds a pulse of its own.
    BlastAt({0, -50, 400});
    h.Frames(2);
    EXPECT_EQ(Haptics::PulseCount() - before, c.pulses ? 1 : 0);
    if (c.pulses) {
      EXPECT_NEAR(Haptics::LastStrength(), c.strength, 1e-4f);
    }
  }
}

}  // namespace
}  // namespace rc::test
