// Audio: synthesised clips, sources, the master volume, and running with or without a device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/audio.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/synth.h"
#include "platform/harness.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace rc::test {
namespace {

TEST(Synth, EveryRecipeMakesASoftEdgedClipOfItsLength) {
  for (const char* recipe : {"launch", "explosion", "coin", "button", "buy", "select", "crumble", "glass", "crunch",
                             "tick", "fanfare", "sting", "deny"}) {
    SCOPED_TRACE(recipe);
    std::vector<float> s = synth::Synthesise(recipe, 0.4f, 1.0f);
    ASSERT_EQ(s.size(), static_cast<size_t>(0.4f * Audio::kSampleRate));
    float peak = 0;
    double energy = 0;
    for (float v : s) {
      ASSERT_TRUE(std::isfinite(v));
      peak = std::max(peak, std::fabs(v));
      energy += static_cast<double>(v) * v;
    }
    EXPECT_NEAR(peak, 0.7f, 0.01f);       // loud enough, with headroom for several at once
    EXPECT_GT(energy / s.size(), 0.002);  // a clip, not a click
    // No click at either edge: it starts from near silence and ramps to zero.
    EXPECT_LT(std::fabs(s.front()), 0.05f);
    EXPECT_EQ(s.back(), 0.0f);
    float jump = 0;
    for (size_t i = s.size() - 300; i + 1 < s.size(); ++i) jump = std::max(jump, std::fabs(s[i + 1] - s[i]));
    EXPECT_LT(jump, 0.05f);
  }
}

TEST(Synth, IsDeterministicAndFollowsPitch) {
  EXPECT_EQ(synth::Synthesise("explosion", 0.5f, 1), synth::Synthesise("explosion", 0.5f, 1));
  // Twice the pitch crosses zero about twice as often.
  auto crossings = [](const std::vector<float>& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
  };
  int low = crossings(synth::Synthesise("coin", 0.3f, 1)), high = crossings(synth::Synthesise("coin", 0.3f, 2));
  EXPECT_NEAR(static_cast<double>(high) / low, 2.0, 0.2);
  EXPECT_TRUE(synth::Synthesise("kazoo", 0.3f, 1).empty());
}

TEST(Synth, EverySoundOfTheGameHasARecipeWeCanMake) {
  // Content loading does not know the recipes; an unknown one would only show as silence.
  Harness h;
  int sounds = 0;
  for (auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(h.engine().Config().contentDir) / "sounds")) {
    nlohmann::json doc = nlohmann::json::parse(std::ifstream(e.path()));
    for (auto& [name, s] : doc.items()) {
      SCOPED_TRACE(name);
      ++sounds;
      EXPECT_TRUE(synth::KnownRecipe(s.value("recipe", ""))) << e.path();
      EXPECT_FALSE(Audio::Samples(FindSound(name)).empty());
    }
  }
  EXPECT_GE(sounds, 6);
}

class AudioPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("rubble-audio-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    for (const char* sub : {"scenes", "templates", "sounds"}) std::filesystem::create_directories(dir_ / sub);
    Write("scenes/scenes.json", R"({"scenes": ["Main"]})");
    Write("sounds/test.json", R"({"Blip": {"recipe": "button", "seconds": 0.25},
                                  "Boom": {"recipe": "explosion", "seconds": 0.5, "volume": 0.8},
                                  "Rubble": {"recipe": "crumble", "seconds": 1, "voices": 3, "vary": 0.2},
                                  "Big": {"recipe": "explosion", "seconds": 0.5, "duck": 0.6}})");
    Write("scenes/Main.json", R"({"objects": [
        {"name": "S", "components": [{"type": "AudioSource", "clip": "Blip"}]},
        {"name": "Auto", "active": false, "components": [{"type": "AudioSource", "clip": "Boom", "playOnAwake": true}]}]})");
    Harness::Options o;
    o.contentDir = dir_.string();
    o.scene = "Main";
    h_ = std::make_unique<Harness>(o);
    Audio::MixWithoutDevice(true);  // these tests listen to the mix
  }
  void TearDown() override {
    h_.reset();
    std::filesystem::remove_all(dir_);
  }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  AudioSource& Source(const char* name) { return *h_->Get<AudioSource>(name); }

  std::filesystem::path dir_;
  std::unique_ptr<Harness> h_;
};

TEST_F(AudioPlay, SourcePlaysForItsClipsLengthInRealTime) {
  AudioSource& s = Source("S");
  s.Play();
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_EQ(Audio::PlayCount(), 1u);
  EXPECT_EQ(s.PlayCount(), 1);
  h_->Frame();
  EXPECT_GT(Audio::LastMixPeak(), 0.1f);
  h_->Frames(13);  // 0.233 s of a 0.25 s clip
  EXPECT_TRUE(s.IsPlaying());
  h_->Frames(2);
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(Audio::ActiveVoices(), 0);
  h_->Frame();
  EXPECT_EQ(Audio::LastMixPeak(), 0.0f);
}

TEST_F(AudioPlay, UnheardVoicesEndWhenTheyWouldHaveSounded) {
  // Without a device nothing is mixed, but voices must still end on the same frame, pitched
  // or not, looped ones keep going, and nothing shows in the peak.
  auto framesPlaying = [&](bool mix, float pitch) {
    Audio::MixWithoutDevice(mix);
    AudioSource& s = Source("S");
    s.pitch = pitch;
    s.Play();
    int frames = 0;
    while (s.IsPlaying() && frames < 600) {
      h_->Frame();
      ++frames;
    }
    return frames;
  };
  for (float pitch : {1.0f, 0.7f, 1.9f}) {
    const int heard = framesPlaying(true, pitch);
    EXPECT_EQ(framesPlaying(false, pitch), heard) << "pitch " << pitch;
    EXPECT_NEAR(heard, 0.25f / pitch * 60, 1.5f) << "pitch " << pitch;
  }
  Audio::MixWithoutDevice(false);
  AudioSource& s = Source("S");
  s.pitch = 1;
  s.loop = true;
  s.Play();
  h_->Frames(60);
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_EQ(Audio::LastMixPeak(), 0.0f);
}

TEST_F(AudioPlay, PitchSetsHowLongAClipLasts) {
  struct Case {
    float pitch;
    int stillPlayingAt, doneBy;  // frames of 1/60 s; the clip is 0.25 s at pitch 1
  };
  for (Case c : {Case{1, 14, 16}, Case{2, 7, 8}, Case{0.5f, 29, 31}}) {
    SCOPED_TRACE(c.pitch);
    AudioSource& s = Source("S");
    s.pitch = c.pitch;
    s.Play();
    h_->Frames(c.stillPlayingAt);
    EXPECT_TRUE(s.IsPlaying());
    h_->Frames(c.doneBy - c.stillPlayingAt);
    EXPECT_FALSE(s.IsPlaying());
  }
}

TEST_F(AudioPlay, OneShotsLayerOverTheSourcesOwnSound) {
  AudioSource& s = Source("S");
  s.loop = true;
  s.Play();
  s.PlayOneShot(FindSound("Boom"));
  s.PlayOneShot(FindSound("Boom"), 0.5f);
  EXPECT_EQ(Audio::ActiveVoices(), 3);
  s.Stop();  // the source's own sound only
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(Audio::ActiveVoices(), 2);
  h_->Frames(40);  // the 0.5 s one-shots run out
  EXPECT_EQ(Audio::ActiveVoices(), 0);
  EXPECT_EQ(s.PlayCount(), 3);
}

TEST_F(AudioPlay, ABigBlastIsHeardAsAFewVoicesNotAWallOfNoise) {
  // One blast breaks dozens of sections in one frame, each asking for its crumble.
  AudioSource& s = Source("S");
  for (int i = 0; i < 40; ++i) s.PlayOneShot(FindSound("Rubble"));
  EXPECT_EQ(Audio::VoicesOf(FindSound("Rubble")), 3);
  for (int i = 0; i < 40; ++i) s.PlayOneShot(FindSound("Boom"));
  EXPECT_EQ(Audio::ActiveVoices(), AudioModule::kMaxVoices);
  EXPECT_EQ(s.PlayCount(), 80);  // every request counted, heard or not
  h_->Frame();
  EXPECT_LE(Audio::LastMixPeak(), 1.0f);
  EXPECT_GT(Audio::LastMixPeak(), 0.1f);
}

TEST_F(AudioPlay, ALoudSoundDucksTheRestWhileItPlaysAndLetsGoAfter) {
  AudioModule& m = *h_->engine().Module<AudioModule>();
  AudioSource& s = Source("S");
  s.loop = true;
  s.Play();
  h_->Frame();
  EXPECT_FLOAT_EQ(m.DuckGain(), 1.0f);
  s.PlayOneShot(FindSound("Big"));
  h_->Frame();
  EXPECT_NEAR(m.DuckGain(), 0.4f, 1e-5f);
  h_->Seconds(0.5f);  // the 0.5 s clip has ended; the duck lets go over a moment
  h_->Seconds(0.5f);
  EXPECT_FLOAT_EQ(m.DuckGain(), 1.0f);
}

TEST_F(AudioPlay, VariedRepeatsDoNotAllPlayAtOnePitch) {
  // A voice's length follows its pitch: varied repeats end at different times.
  AudioSource& s = Source("S");
  for (int i = 0; i < 3; ++i) s.PlayOneShot(FindSound("Rubble"));
  std::vector<int> left;
  for (int frame = 0; frame < 90 && Audio::ActiveVoices() > 0; ++frame) {
    h_->Frame();
    left.push_back(Audio::ActiveVoices());
  }
  EXPECT_EQ(Audio::ActiveVoices(), 0);
  int steps = 0;
  for (size_t i = 1; i < left.size(); ++i) steps += left[i] < left[i - 1];
  EXPECT_GE(steps, 2) << "all three ended together";
}

TEST_F(AudioPlay, PlayRestartsLoopKeepsGoingStopEnds) {
  AudioSource& s = Source("S");
  s.Play();
  h_->Frames(10);
  s.Play();  // afresh, not a second voice
  EXPECT_EQ(Audio::ActiveVoices(), 1);
  h_->Frames(10);
  EXPECT_TRUE(s.IsPlaying());  // 0.33 s after the first start, 0.17 s after the second
  s.loop = true;
  h_->Frames(60);
  EXPECT_TRUE(s.IsPlaying());
  s.Stop();
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(Audio::PlayCount(), 2u);
}

TEST_F(AudioPlay, MasterVolumeZeroSilencesButStillCounts) {
  AudioSource& s = Source("S");
  s.loop = true;
  Audio::SetMasterVolume(0);
  Time::SetTimeScale(0);  // the way a full-screen advert pauses the game
  s.Play();
  h_->Frames(3);
  EXPECT_EQ(Audio::PlayCount(), 1u);
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_EQ(Audio::LastMixPeak(), 0.0f);
  EXPECT_GT(Audio::SamplesMixed(), 0u);  // real time runs on under the pause
  Audio::SetMasterVolume(1);
  h_->Frame();
  EXPECT_GT(Audio::LastMixPeak(), 0.1f);
}

TEST_F(AudioPlay, SwitchedOffSourcesAreQuiet) {
  AudioSource& s = Source("S");
  s.loop = true;
  s.Play();
  h_->Find("S")->SetActive(false);  // stops it
  EXPECT_FALSE(s.IsPlaying());
  s.Play();  // and an inactive source does not start
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(s.PlayCount(), 1);

  h_->Find("Auto")->SetActive(true);  // plays on awake
  EXPECT_TRUE(Source("Auto").IsPlaying());
  EXPECT_EQ(Audio::PlayCount(), 2u);
}

TEST_F(AudioPlay, ANewEngineStartsAtFullVolume) {
  Audio::SetMasterVolume(0);
  h_.reset();
  Harness fresh;
  EXPECT_EQ(Audio::MasterVolume(), 1.0f);
}

// Opening a device: with one the mix is queued to it; without one everything still counts.
TEST(AudioDevice, NoDeviceIsSilentNotFatal) {
  struct Case {
    const char* driver;
    bool opens;
  };
  for (Case c : {Case{"dummy", true}, Case{"no-such-driver", false}}) {
    SCOPED_TRACE(c.driver);
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    Harness h;
    AudioModule* m = h.engine().Module<AudioModule>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->OpenDevice(), c.opens);
    EXPECT_EQ(Audio::DeviceOpen(), c.opens);
    GameObject* o = CreateObject("Speaker");
    AudioSource* s = o->AddComponent<AudioSource>();
    s->clip = FindSound("launch");
    ASSERT_TRUE(s->clip);
    s->Play();
    h.Frames(3);
    EXPECT_EQ(Audio::PlayCount(), 1u);
    EXPECT_GT(Audio::SamplesMixed(), 0u);
    if (c.opens) {
      EXPECT_GT(SDL_GetQueuedAudioSize(m->Device()), 0u);
    }
  }
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace rc::test
