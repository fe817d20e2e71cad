// The ad controller against the local ad network, played headless through the engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ads/AdsManager.h"
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/harness.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace {

using rc::Ads::Format;

// Plays the ad controller frame by frame in a headless engine, against a scripted ad network that
// counts calls and writes a log. A typical test boots the scene, raises a static request flag such
// as ShowFSAd, steps some frames and then checks the network's counters, the log, the time scale
// and the volume. The controller's first frame clears the request flags, so a request has to be
// raised after that frame. Script values meant for the first loads go into the `before` hook,
// which runs ahead of it. Idx turns a format into its slot in the per-format counters.
int Idx(Format f) { return static_cast<int>(f); }

// Parses one JSON value per line, in file order. A file that does not exist gives an empty list,
// because reading from the unopened stream fails at once; a line that is not valid JSON throws and
// fails the test.
std::vector<nlohmann::json> ReadLog(const std::string& dir, const std::string& name) {
  std::vector<nlohmann::json> out;
  std::ifstream in(dir + "/" + name);
  std::string line;
  while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
  return out;
}

class AdsManagerTest : public ::testing::Test {
 protected:
  // Loads the controller's scene; `before` may script the network and set the controller's
  // fields before its first frame.
  void Boot(const std::function<void(rc::Ads::Script&, AdsManager&)>& before = {}) {
    rc::Harness::Options o;
    o.scene = "AdsTest";
    h = std::make_unique<rc::Harness>(o);
    // The message is built only when the check fails, so front() is not reached on an empty list.
    ASSERT_TRUE(h->engine().Errors().empty()) << h->engine().Errors().front();
    ASSERT_NE(Controller(), nullptr);
    if (before) before(rc::Ads::Scripted(), *Controller());
  }

  // Looks the controller up by object name on each call, so the scene must name that object
  // "AdsManager".
  AdsManager* Controller() const { return h->Get<AdsManager>("AdsManager"); }

  // Boots and then steps until both full-screen formats hold a loaded ad. The interstitial is
  // dereferenced only after IsInitalised has been seen. Each wait is bounded, so a load that never
  // arrives fails here instead of hanging.
  void BootReady(const std::function<void(rc::Ads::Script&, AdsManager&)>& before = {}) {
    Boot(before);
    ASSERT_TRUE(h->RunUntil([] { return AdsManager::RewardVideoIsLoaded && AdsManager::IsInitalised; }, 60));
    ASSERT_TRUE(h->RunUntil([this] { return Controller()->interstitial->IsLoaded(); }, 60));
  }

  std::vector<nlohmann::json> Log() const { return ReadLog(h->DataDir(), "ads.jsonl"); }

  // Null until a test boots. The twin-controller test fills it itself, because Boot loads a fixed
  // scene.
  std::unique_ptr<rc::Harness> h;
};

TEST_F(AdsManagerTest, StartsTheServiceThenLoadsBothFormatsAndTheBannerAfterItsDelay) {
  Boot();
  h->Frame();
  EXPECT_EQ(rc::Ads::Stats().initializeCalls, 1);
  ASSERT_TRUE(h->RunUntil([] { return AdsManager::IsInitalised; }, 10));
  EXPECT_EQ(rc::Ads::Stats().loads[Idx(Format::Interstitial)], 1);
  EXPECT_EQ(rc::Ads::Stats().loads[Idx(Format::Rewarded)], 1);
  EXPECT_EQ(Controller()->bannerView, nullptr);

  // The delay is measured from the frame in which initialisation was noticed. Both ends are seen
  // only between frames, hence the tolerance of two frames below.
  double initAt = rc::Time::Now();
  ASSERT_TRUE(h->RunUntil([this] { return Controller()->bannerView != nullptr; }, 400));
  EXPECT_NEAR(rc::Time::Now() - initAt, AdsManager::kBannerDelaySeconds, 2 * rc::Harness::kFrameSeconds);
  // The view exists before its ad is on screen, so visibility needs a wait of its own.
  ASSERT_TRUE(h->RunUntil([] { return rc::Ads::BannerVisible(); }, 20));
  EXPECT_EQ(Controller()->bannerView->Size().width, 320);
  EXPECT_EQ(Controller()->bannerView->Size().height, 50);
  EXPECT_EQ(Controller()->bannerView->Position(), rc::Ads::AdPosition::Bottom);
  EXPECT_EQ(Controller()->bannerView->AdUnitId(), Controller()->AndroidBannerAdID);
  // Without tracking consent switched on, no request carries the extra.
  for (const std::string& extra : rc::Ads::Stats().loadExtras) EXPECT_EQ(extra, "");
}

TEST_F(AdsManagerTest, TrackingSwitchAddsTheNonPersonalisedExtraToEveryRequest) {
  // Three frames of initialisation leave a gap between the first frame, which clears the switch,
  // and the first loads, which must already see it raised.
  Boot([](rc::Ads::Script& s, AdsManager&) { s.initFrames = 3; });
  h->Frame();                           // the first frame clears the switch; it is raised again before any load
  AdsManager::isTrackingEnable = true;  // nothing in the game sets it; the request must honour it
  ASSERT_TRUE(h->RunUntil([] { return AdsManager::IsInitalised; }, 10));
  // One interstitial and one rewarded load; the banner is still waiting out its delay. Without
  // this count the loop below would also pass on an empty list.
  ASSERT_EQ(rc::Ads::Stats().loadExtras.size(), 2u);
  for (const std::string& extra : rc::Ads::Stats().loadExtras) EXPECT_EQ(extra, "npa=1");
}

TEST_F(AdsManagerTest, ControllerInALaterSceneRemovesItselfAndChangesNothing) {
  BootReady();
  // Gives the banner time to appear. If it loaded after the snapshot below, loadedUnits would
  // differ for a reason unrelated to the second controller.
  h->Seconds(3);
  ASSERT_TRUE(rc::Ads::BannerVisible());
  AdsManager* first = Controller();
  auto firstInterstitial = first->interstitial;
  // A copy, so the comparisons after the scene load are against the counts from before it.
  auto stats = rc::Ads::Stats();

  ASSERT_TRUE(h->LoadScene("AdsTest"));
  h->Frames(3);

  auto controllers = rc::FindGameObjectsWithTag("AdsManager");
  ASSERT_EQ(controllers.size(), 1u);
  // Comparing addresses shows that the survivor is the first controller and not a fresh one that
  // replaced it.
  EXPECT_EQ(controllers[0]->GetComponent<AdsManager>(), first);
  EXPECT_EQ(first->interstitial, firstInterstitial);
  EXPECT_TRUE(AdsManager::IsInitalised);
  EXPECT_TRUE(AdsManager::RewardVideoIsLoaded);
  EXPECT_TRUE(rc::Ads::BannerVisible());
  EXPECT_EQ(rc::Ads::Stats().initializeCalls, stats.initializeCalls);
  EXPECT_EQ(rc::Ads::Stats().loadedUnits, stats.loadedUnits);
  // The analytics start-up rides on the same object: the copy must not start it again.
  std::vector<std::string> analytics;
  for (auto& line : ReadLog(h->DataDir(), "analytics.jsonl")) analytics.push_back(line["event"]);
  // The whole list is compared, so a second "start" from the copy would fail the test.
  EXPECT_EQ(analytics, (std::vector<std::string>{"start"}));
}

// Writes a scene of its own with two tagged controllers. The process id in the folder name keeps
// test processes running side by side out of each other's files.
TEST_F(AdsManagerTest, TwoControllersInOneSceneKeepTheFirst) {
  // Both copies wake in the same load and each sees the other; only the later one may go.
  std::string dir = (std::filesystem::temp_directory_path() / ("rubble-twin-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir + "/scenes");
  std::ofstream(dir + "/scenes/Twin.json") << R"({"objects": [
    {"name": "First", "tag": "AdsManager", "components": [{"type": "AdsManager"}]},
    {"name": "Second", "tag": "AdsManager", "components": [{"type": "AdsManager"}]}]})";
  rc::Harness::Options o;
  o.contentDir = dir;
  o.scene = "Twin";
  h = std::make_unique<rc::Harness>(o);
  ASSERT_TRUE(h->engine().Errors().empty()) << h->engine().Errors().front();
  h->Frames(3);
  auto controllers = rc::FindGameObjectsWithTag("AdsManager");
  ASSERT_EQ(controllers.size(), 1u);
  EXPECT_EQ(controllers[0]->Name(), "First");
  EXPECT_EQ(rc::Ads::Stats().initializeCalls, 1);
  // The engine goes first, so it is no longer running on the content folder when that folder is
  // deleted.
  h.reset();
  std::filesystem::remove_all(dir);
}

TEST_F(AdsManagerTest, InterstitialRequestWhileStillLoadingShowsNothingAndReloads) {
  // A load of 1000 frames is still pending when the request comes a few frames later.
  Boot([](rc::Ads::Script& s, AdsManager&) { s.interstitial.loadFrames = 1000; });
  ASSERT_TRUE(h->RunUntil([] { return AdsManager::IsInitalised; }, 10));
  int loadsBefore = rc::Ads::Stats().loads[Idx(Format::Interstitial)];
  auto loading = Controller()->interstitial;

  AdsManager::ShowFSAd = true;
  h->Frame();
  EXPECT_FALSE(AdsManager::ShowFSAd);
  EXPECT_EQ(rc::Ads::Stats().shows[Idx(Format::Interstitial)], 0);
  // The request that could not be shown still costs a load: the pending ad is dropped for a new
  // object, as the next check confirms.
  EXPECT_EQ(rc::Ads::Stats().loads[Idx(Format::Interstitial)], loadsBefore + 1);
  EXPECT_NE(Controller()->interstitial, loading);
  // A few more frames, to catch an ad that opens late or a pause left behind.
  h->Frames(5);
  EXPECT_FALSE(rc::Ads::FullScreenAdOpen());
  EXPECT_EQ(rc::Time::TimeScale(), 1.0f);
}

TEST_F(AdsManagerTest, InterstitialPausesTheGameUntilClosedAndLeavesTheSpacingCounter) {
  BootReady();
  // An arbitrary non-zero value. An interstitial must leave it at 12, whereas a rewarded video
  // that was shown resets it to 0.
  rc::Prefs::SetInt("TimeBetweenInter", 12);
  AdsManager::ShowFSAd = true;
  h->Frame();
  EXPECT_EQ(rc::Ads::Stats().shows[Idx(Format::Interstitial)], 1);
  // The first load came from start-up; the second is the replacement, started in the same frame as
  // the show.
  EXPECT_EQ(rc::Ads::Stats().loads[Idx(Format::Interstitial)], 2);
  ASSERT_TRUE(h->RunUntil([] { return rc::Ads::FullScreenAdOpen(); }, 5));
  // One more frame passes before the pause is checked, so it need not take hold in the very frame
  // the ad opens.
  h->Frame();
  EXPECT_EQ(rc::Time::TimeScale(), 0.0f);
  EXPECT_EQ(rc::Audio::MasterVolume(), 0.0f);
  ASSERT_TRUE(h->RunUntil([] { return !rc::Ads::FullScreenAdOpen(); }, 20));
  h->Frame();
  EXPECT_EQ(rc::Time::TimeScale(), 1.0f);
  EXPECT_EQ(rc::Audio::MasterVolume(), 1.0f);
  EXPECT_EQ(rc::Prefs::GetInt("TimeBetweenInter"), 12);
}

TEST_F(AdsManagerTest, InterstitialAndRewardedInOneFrameShowBothInThatOrder) {
  BootReady();
  AdsManager::ShowFSAd = true;
  AdsManager::ShowRewardedVideo = true;
  h->Frame();
  EXPECT_FALSE(AdsManager::ShowFSAd);
  EXPECT_FALSE(AdsManager::ShowRewardedVideo);
  EXPECT_EQ(rc::Ads::Stats().shows[Idx(Format::Interstitial)], 1);
  EXPECT_EQ(rc::Ads::Stats().shows[Idx(Format::Rewarded)], 1);

  // The game stays paused from the first opening to the last closing, with no frame between.
  bool resumedBetween = false;
  ASSERT_TRUE(h->RunUntil([] { return rc::Ads::FullScreenAdOpen(); }, 5));
  // Steps from the interstitial's opening until the rewarded video opens. It also ends if no ad is
  // open, and the check inside has then already looked at the time scale of that last frame, so a
  // resume in the gap is still caught.
  while (rc::Ads::Stats().opened[Idx(Format::Rewarded)] == 0 && rc::Ads::FullScreenAdOpen()) {
    h->Frame();
    if (rc::Time::TimeScale() != 0.0f && rc::Ads::Stats().opened[Idx(Format::Rewarded)] == 0) resumedBetween = true;
  }
  EXPECT_FALSE(resumedBetween);
  ASSERT_TRUE(h->RunUntil([] { return !rc::Ads::FullScreenAdOpen(); }, 30));
  h->Frame();
  EXPECT_EQ(rc::Time::TimeScale(), 1.0f);
  EXPECT_TRUE(AdsManager::VideoRewardEarned);

  // The counters hold totals without order; the log's "opening" lines give the sequence.
  std::vector<std::string> openings;
  for (auto& line : Log())
    if (line["event"] == "opening") openings.push_back(line["format"]);
  EXPECT_EQ(openings, (std::vector<std::string>{"interstitial", "rewarded"}));
}

// How a rewarded video ends, and what the controller must leave behind.
struct RewardedEnding {
  const char* name;
  int closeAfterFrames;  // -1: watched to the end
  bool failToShow;
  bool rewarded;
  // Rewarded loads started from the request onwards: 2 for a video watched to the end, 1 for the
  // other endings.
  int reloads;
  int spacingAfter;  // "TimeBetweenInter" after the video; it starts at 25
};

class RewardedEndingTest : public AdsManagerTest, public ::testing::WithParamInterface<RewardedEnding> {};

TEST_P(RewardedEndingTest, RestoresTheGameAndReloads) {
  const RewardedEnding& c = GetParam();
  // Capturing the row by reference works because the hook runs before BootReady returns.
  BootReady([&](rc::Ads::Script& s, AdsManager&) {
    s.rewarded.closeAfterFrames = c.closeAfterFrames;
    s.rewarded.failToShow = c.failToShow;
    // Long enough that the early close, after 2 frames, falls inside the video.
    s.rewarded.showFrames = 4;
  });
  rc::Prefs::SetInt("TimeBetweenInter", 25);
  int loadsBefore = rc::Ads::Stats().loads[Idx(Format::Rewarded)];

  AdsManager::ShowRewardedVideo = true;
  h->Frame();
  EXPECT_FALSE(AdsManager::RewardVideoIsLoaded);

  // Counts the frames in which a reward was found. The flag is cleared each time, so a reward
  // granted twice would give 2 instead of staying hidden behind a flag that is already true.
  int rewardFrames = 0;
  bool pausedAfterReward = false;
  for (int i = 0; i < 30; ++i) {
    h->Frame();
    if (AdsManager::VideoRewardEarned) {
      ++rewardFrames;
      if (rewardFrames == 1) {
        // At the moment of the reward the sound is back but the game still stands still; the time
        // scale returns later, when the ad closes.
        pausedAfterReward = rc::Time::TimeScale() == 0.0f;
        EXPECT_EQ(rc::Audio::MasterVolume(), 1.0f);
      }
      AdsManager::VideoRewardEarned = false;  // consumed, as a requester would
    }
  }
  EXPECT_EQ(rewardFrames, c.rewarded ? 1 : 0);
  if (c.rewarded) {
    EXPECT_TRUE(pausedAfterReward) << "the time scale must wait for the closed callback";
  }
  EXPECT_FALSE(rc::Ads::FullScreenAdOpen());
  EXPECT_EQ(rc::Time::TimeScale(), 1.0f);
  EXPECT_EQ(rc::Audio::MasterVolume(), 1.0f);
  EXPECT_EQ(rc::Prefs::GetInt("TimeBetweenInter"), c.spacingAfter);
  EXPECT_EQ(rc::Ads::Stats().loads[Idx(Format::Rewarded)] - loadsBefore, c.reloads);
  // Only the newest load is kept: a replaced one never reports back.
  int loadedAfterShow = 0;
  // Loads reported before the show belong to start-up and are skipped. The log needs a "show" line
  // for the failed ending too, or the count would stay 0.
  bool shown = false;
  for (auto& line : Log()) {
    if (line["format"] != "rewarded") continue;
    if (line["event"] == "show") shown = true;
    if (shown && line["event"] == "loaded") ++loadedAfterShow;
  }
  EXPECT_EQ(loadedAfterShow, 1);
  EXPECT_TRUE(AdsManager::RewardVideoIsLoaded);
}

// Both endings in which the video opened reset the spacing from 25 to 0, with or without a reward;
// the failed one keeps 25. The lambda makes each row's name the test's suffix, so names must be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Endings, RewardedEndingTest,
                         ::testing::Values(RewardedEnding{"WatchedToTheEnd", -1, false, true, 2, 0},
                                           RewardedEnding{"ClosedEarly", 2, false, false, 1, 0},
                                           RewardedEnding{"FailedToShow", -1, true, false, 1, 25}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(AdsManagerTest, RewardedRequestWithNothingLoadedFailsAndStartsANewLoad) {
  // The first rewarded load comes back without an ad. Filling is switched on again further down,
  // so the load started by the request can succeed.
  Boot([](rc::Ads::Script& s, AdsManager&) { s.rewarded.fill = false; });
  ASSERT_TRUE(h->RunUntil([] { return AdsManager::IsInitalised; }, 10));
  h->Frames(10);
  EXPECT_FALSE(AdsManager::RewardVideoIsLoaded);
  rc::Ads::Scripted().rewarded.fill = true;

  AdsManager::ShowRewardedVideo = true;
  h->Frames(2);
  EXPECT_EQ(rc::Time::TimeScale(), 1.0f);
  // One load from start-up and one from the failed request.
  EXPECT_EQ(rc::Ads::Stats().loads[Idx(Format::Rewarded)], 2);
  EXPECT_TRUE(h->RunUntil([] { return AdsManager::RewardVideoIsLoaded; }, 20));
  EXPECT_FALSE(AdsManager::VideoRewardEarned);
}

TEST_F(AdsManagerTest, RequestRaisedBeforeTheServiceIsReadyWaitsForTheFirstPoll) {
  Boot([](rc::Ads::Script& s, AdsManager&) { s.initFrames = 6; });
  h->Frame();  // the controller's first frame clears the flags
  AdsManager::ShowFSAd = true;
  AdsManager::ShowRewardedVideo = true;
  while (!AdsManager::IsInitalised) {
    EXPECT_TRUE(AdsManager::ShowFSAd);
    EXPECT_TRUE(AdsManager::ShowRewardedVideo);
    // Bounds the loop, so a service that never becomes ready fails the test instead of hanging it.
    ASSERT_LT(rc::Time::FrameCount(), 20u);
    h->Frame();
  }
  // Served by the poll of the frame in which the service became ready.
  EXPECT_FALSE(AdsManager::ShowFSAd);
  EXPECT_FALSE(AdsManager::ShowRewardedVideo);
  EXPECT_EQ(rc::Ads::Stats().shows[Idx(Format::Rewarded)], 1);
  // Start-up made the first load, serving the request made the second.
  EXPECT_EQ(rc::Ads::Stats().loads[Idx(Format::Interstitial)], 2);
}

TEST_F(AdsManagerTest, AllAdsOffNeverTouchesTheServiceAndAnswersEveryRewardedRequest) {
  Boot([](rc::Ads::Script&, AdsManager& m) { m.AllAdsOff = true; });
  h->Frame();
  EXPECT_TRUE(AdsManager::RewardVideoIsLoaded);
  EXPECT_TRUE(AdsManager::VideoRewardEarned);

  bool timeScaleChanged = false;
  for (int round = 0; round < 3; ++round) {
    // Cleared in each round, so the reward seen after the frame must be the answer to this round's
    // request.
    AdsManager::VideoRewardEarned = false;
    AdsManager::ShowRewardedVideo = true;
    AdsManager::ShowFSAd = true;
    h->Frame();
    EXPECT_TRUE(AdsManager::VideoRewardEarned) << "round " << round;
    EXPECT_FALSE(AdsManager::ShowRewardedVideo);
    EXPECT_FALSE(AdsManager::ShowFSAd);
    timeScaleChanged |= rc::Time::TimeScale() != 1.0f;
  }
  // Longer than the 3 seconds other tests allow for the banner, so a banner started by mistake
  // would show up in the checks below.
  h->Seconds(4);
  EXPECT_FALSE(timeScaleChanged);
  EXPECT_EQ(rc::Ads::Stats().initializeCalls, 0);
  EXPECT_EQ(rc::Ads::Stats().loadedUnits.size(), 0u);
  EXPECT_EQ(rc::Ads::Stats().shows[Idx(Format::Interstitial)] + rc::Ads::Stats().shows[Idx(Format::Rewarded)], 0);
  EXPECT_FALSE(rc::Ads::BannerVisible());
  EXPECT_FALSE(AdsManager::IsInitalised);
  EXPECT_EQ(Controller()->bannerView, nullptr);
}

TEST_F(AdsManagerTest, AdsSwitchedOffAfterStartDropInterstitialsAndGrantRewards) {
  BootReady();
  // The switch is read when a request is served and not just at start-up, so it takes effect with
  // ads already loaded.
  Controller()->AllAdsOff = true;
  AdsManager::ShowFSAd = true;
  AdsManager::ShowRewardedVideo = true;
  h->Frame();
  EXPECT_TRUE(AdsManager::VideoRewardEarned);
  EXPECT_EQ(rc::Ads::Stats().shows[Idx(Format::Interstitial)], 0);
  EXPECT_EQ(rc::Ads::Stats().shows[Idx(Format::Rewarded)], 0);
  // Still only the start-up load: with ads off the request is dropped without the reload it would
  // otherwise trigger.
  EXPECT_EQ(rc::Ads::Stats().loads[Idx(Format::Interstitial)], 1);
}

TEST_F(AdsManagerTest, TestAdsReplaceEveryAdUnitButNotTheAppIds) {
  std::string androidApp, iosApp;
  BootReady([&](rc::Ads::Script&, AdsManager& m) {
    m.UseTestAds = true;
    // Copied in the hook, before the controller's first frame, to have the scene's own ids to
    // compare with.
    androidApp = m.AndroidAppID;
    iosApp = m.iOSAppID;
  });
  h->Seconds(3);
  ASSERT_TRUE(rc::Ads::BannerVisible());
  AdsManager::ShowRewardedVideo = true;
  AdsManager::ShowFSAd = true;
  h->Frames(20);

  using rc::Ads::Platform;
  AdsManager& m = *Controller();
  EXPECT_EQ(m.AndroidAppID, androidApp);
  EXPECT_EQ(m.iOSAppID, iosApp);
  // The iOS units are checked on the fields, because the loads in this run use the Android ones.
  EXPECT_EQ(m.iOSBannerAdID, rc::Ads::TestAdUnitId(Format::Banner, Platform::IOS));
  EXPECT_EQ(m.iOSInterstitialAdID, rc::Ads::TestAdUnitId(Format::Interstitial, Platform::IOS));
  EXPECT_EQ(m.iOSRewardedAdID, rc::Ads::TestAdUnitId(Format::Rewarded, Platform::IOS));

  // The order, banner, interstitial, rewarded, must match the index picked in the loop below.
  const std::vector<std::string> testUnits = {rc::Ads::TestAdUnitId(Format::Banner, Platform::Android),
                                              rc::Ads::TestAdUnitId(Format::Interstitial, Platform::Android),
                                              rc::Ads::TestAdUnitId(Format::Rewarded, Platform::Android)};
  std::set<std::string> seen;
  for (auto& line : Log()) {
    if (line["event"] != "load") continue;
    std::string unit = line["adUnit"];
    EXPECT_EQ(unit, testUnits[line["format"] == "banner" ? 0 : line["format"] == "interstitial" ? 1 : 2]);
    seen.insert(unit);
  }
  // Three different units means each format was loaded at least once; the loop alone would not
  // notice a format missing from the log.
  EXPECT_EQ(seen.size(), 3u);
  // The test units fill, so the network really served them.
  EXPECT_EQ(rc::Ads::Stats().opened[Idx(Format::Interstitial)], 1);
  EXPECT_EQ(rc::Ads::Stats().opened[Idx(Format::Rewarded)], 1);
}

}  // namespace
