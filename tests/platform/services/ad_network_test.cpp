// The local ad network on its own: loading, showing, the order and thread of its callbacks,
// its scripting and its log.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ads.h"
#include "platform/harness.h"
#include "platform/ui.h"

namespace {

using rc::Ads::Format;
using rc::Ads::Platform;

// Runs the local ad network inside a fresh harness for each test and checks what it reports, in
// what order and on which frame. SetUp initialises the network and steps one frame, because
// callbacks are delivered while a frame runs and not inside the call that causes them. A typical
// test changes Scripted(), makes an advert with Rewarded() or Wire(), loads it, steps frames until
// it is loaded, shows it, and then compares the strings gathered in `events`. The settings in
// Scripted() are not put back afterwards, so a test counts on finding the defaults when it starts.
class AdNetworkTest : public ::testing::Test {
 protected:
  // The harness must exist before Initialize is called. A failed ASSERT here makes the test
  // framework skip the test body, so the tests can take an initialised network for granted.
  void SetUp() override {
    h = std::make_unique<rc::Harness>();
    rc::Ads::Initialize([this](const rc::Ads::InitStatus&) { ++initCalls; });
    // Without this frame the initialisation callback would still be waiting, and the check below
    // would fail.
    h->Frame();
    ASSERT_TRUE(rc::Ads::IsInitialized());
  }

  // A rewarded advert whose every callback is written into `events`.
  std::unique_ptr<rc::Ads::RewardedAd> Rewarded(const std::string& unit = rc::Ads::TestAdUnitId(Format::Rewarded,
                                                                                                Platform::Android)) {
    auto ad = std::make_unique<rc::Ads::RewardedAd>(unit);
    // The callbacks capture the fixture and not the advert, so they can still write into `events`
    // after a test has dropped its handle.
    Wire(*ad);
    ad->OnUserEarnedReward([this](const rc::Ads::Reward&) { events.push_back("reward"); });
    return ad;
  }
  // Takes the common base class, so rewarded and interstitial adverts record the same strings.
  // Errors are appended after a colon, which lets a test compare the whole text or cut it off and
  // compare the kind alone.
  void Wire(rc::Ads::FullScreenAd& ad) {
    ad.OnAdLoaded([this] { events.push_back("loaded"); });
    ad.OnAdFailedToLoad([this](const std::string& e) { events.push_back("failed_to_load:" + e); });
    ad.OnAdOpening([this] { events.push_back("opening"); });
    ad.OnAdClosed([this] { events.push_back("closed"); });
    ad.OnAdFailedToShow([this](const std::string& e) { events.push_back("failed_to_show:" + e); });
  }
  // Reads the log again from its beginning on each call, so a later call also sees the newer
  // lines. A line that is not valid JSON makes parse throw, which fails the test.
  std::vector<nlohmann::json> Log() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(h->DataDir() + "/ads.jsonl");
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  std::unique_ptr<rc::Harness> h;
  // Counts the callback passed in SetUp alone. Callbacks that a test passes to Initialize itself
  // need their own counter.
  int initCalls = 0;
  // Callback names in the order they fired, for example "loaded", "opening", "reward", "closed".
  std::vector<std::string> events;
};

// A second Initialize on a network that is already ready still answers its own callback, once and
// on the next frame. The callback from SetUp must not run again, so initCalls stays at 1.
TEST_F(AdNetworkTest, InitialisationReportsOnceOnAFrameNotInsideTheCall) {
  EXPECT_EQ(initCalls, 1);
  int late = 0;
  rc::Ads::Initialize([&](const rc::Ads::InitStatus& s) {
    EXPECT_TRUE(s.ready);
    ++late;
  });
  EXPECT_EQ(late, 0);
  h->Frame();
  EXPECT_EQ(late, 1);
  h->Frames(3);
  EXPECT_EQ(late, 1);
  EXPECT_EQ(initCalls, 1);
}

// With loadFrames at 3, two frames are too few and the third completes the load. After Show, the
// first frame opens the advert, the next four use up showFrames and bring the reward, and the
// sixth closes it.
TEST_F(AdNetworkTest, LoadTakesTheScriptedFramesThenShowRunsTheWholeSequence) {
  rc::Ads::Scripted().rewarded.loadFrames = 3;
  rc::Ads::Scripted().rewarded.showFrames = 4;
  auto ad = Rewarded();
  ad->LoadAd(rc::Ads::AdRequest());
  h->Frames(2);
  EXPECT_FALSE(ad->IsLoaded());
  h->Frame();
  EXPECT_TRUE(ad->IsLoaded());
  EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));

  ad->Show();
  EXPECT_FALSE(ad->IsLoaded()) << "an advert is shown once";
  EXPECT_EQ(events.size(), 1u) << "callbacks wait for the service's frame hook";
  h->Frame();
  EXPECT_TRUE(rc::Ads::FullScreenAdOpen());
  h->Frames(4);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "reward"}));
  h->Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "reward", "closed"}));
  EXPECT_FALSE(rc::Ads::FullScreenAdOpen());
  EXPECT_EQ(rc::Ads::Stats().rewardsEarned, 1);
}

// The time scale is set to 0 before Show, so an advert timed by game time would never close.
TEST_F(AdNetworkTest, OpenAdvertCountsFramesEvenWhileTheGameIsPaused) {
  rc::Ads::Scripted().interstitial.showFrames = 3;
  rc::Ads::InterstitialAd ad(rc::Ads::TestAdUnitId(Format::Interstitial, Platform::IOS));
  Wire(ad);
  ad.LoadAd(rc::Ads::AdRequest());
  ASSERT_TRUE(h->RunUntil([&] { return ad.IsLoaded(); }, 10));
  h->engine().SetTimeScale(0);
  double pausedAt = h->engine().Now();
  ad.Show();
  // The opened count is needed in this condition because FullScreenAdOpen() is also false before
  // the advert appears. Without it the wait would end at once, with nothing shown.
  ASSERT_TRUE(h->RunUntil([] { return rc::Ads::Stats().opened[1] == 1 && !rc::Ads::FullScreenAdOpen(); }, 10));
  EXPECT_EQ(events.back(), "closed");
  EXPECT_EQ(h->engine().Now(), pausedAt) << "no game time passed; the advert ran on its own clock";
}

// Failures a load or a show can meet, and the one callback each must give.
struct Failure {
  // Becomes the last part of the test's name through the lambda at the end of the suite, so it may
  // hold only letters, digits and underscores and must differ between cases.
  const char* name;
  std::string unit;
  bool fill;
  bool failToShow;
  // When set, LoadAd is skipped altogether and Show is the first call the advert gets.
  bool showBeforeLoad;
  std::vector<std::string> expected;  // callbacks, without their error texts
};

// Joins the shared fixture to the parameter interface, so a failure case gets the same SetUp,
// Rewarded() and `events` as the plain tests.
class AdNetworkFailureTest : public AdNetworkTest, public ::testing::WithParamInterface<Failure> {};

// Scripts the network from the case, tries to load and show, and compares the kinds of callback
// that arrived. Comparing the whole list proves both that the failure was reported and that
// nothing else was, such as an "opening" after a failed show.
TEST_P(AdNetworkFailureTest, ReportsTheFailureOnce) {
  const Failure& f = GetParam();
  rc::Ads::Scripted().rewarded.fill = f.fill;
  rc::Ads::Scripted().rewarded.failToShow = f.failToShow;
  auto ad = Rewarded(f.unit);
  if (f.showBeforeLoad) {
    ad->Show();
  } else {
    ad->LoadAd(rc::Ads::AdRequest());
    h->Frames(5);
    // Of the cases that load first, only the scripted show failure gets past this check. The
    // others have already failed to load, and a Show here would add a second failure to their
    // list.
    if (ad->IsLoaded()) ad->Show();
  }
  // These frames deliver the callback of the Show above and give a repeated or late one time to
  // appear.
  h->Frames(10);
  std::vector<std::string> kinds;
  // "failed_to_show:some text" becomes "failed_to_show". "loaded" has no colon, so find returns
  // npos and substr keeps the whole word.
  for (auto& e : events) kinds.push_back(e.substr(0, e.find(':')));
  EXPECT_EQ(kinds, f.expected);
  EXPECT_FALSE(rc::Ads::FullScreenAdOpen());
  EXPECT_EQ(rc::Ads::Stats().rewardsEarned, 0);
}

// The three flags in each entry are fill, failToShow and showBeforeLoad, in that order. The two
// cases with an unsuitable unit keep fill at true, so their failure comes from the unit and not
// from a lack of adverts.
INSTANTIATE_TEST_SUITE_P(
    Failures, AdNetworkFailureTest,
    ::testing::Values(Failure{"NoFill",
                              rc::Ads::TestAdUnitId(Format::Rewarded, Platform::Android),
                              false,
                              false,
                              false,
                              {"failed_to_load"}},
                      Failure{"UnknownUnit", "someone-else/rewarded", true, false, false, {"failed_to_load"}},
                      Failure{"TestUnitOfAnotherFormat",
                              rc::Ads::TestAdUnitId(Format::Banner, Platform::Android),
                              true,
                              false,
                              false,
                              {"failed_to_load"}},
                      Failure{"ShownBeforeLoading",
                              rc::Ads::TestAdUnitId(Format::Rewarded, Platform::Android),
                              true,
                              false,
                              true,
                              {"failed_to_show"}},
                      Failure{"ScriptedShowFailure",
                              rc::Ads::TestAdUnitId(Format::Rewarded, Platform::Android),
                              true,
                              true,
                              false,
                              {"loaded", "failed_to_show"}}),
    [](const auto& param) { return std::string(param.param.name); });

// Rewarded() does record rewards, so the missing "reward" in the list is the result being tested.
// The twelve frames run on past the closing, where a late reward would still be caught.
TEST_F(AdNetworkTest, ClosedEarlyGivesNoReward) {
  rc::Ads::Scripted().rewarded.closeAfterFrames = 2;
  auto ad = Rewarded();
  ad->LoadAd(rc::Ads::AdRequest());
  ASSERT_TRUE(h->RunUntil([&] { return ad->IsLoaded(); }, 10));
  ad->Show();
  h->Frames(12);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));
}

TEST_F(AdNetworkTest, LoadingAnAdvertThatIsOnScreenFailsAndLeavesItOpen) {
  auto ad = Rewarded();
  ad->LoadAd(rc::Ads::AdRequest());
  ASSERT_TRUE(h->RunUntil([&] { return ad->IsLoaded(); }, 10));
  ad->Show();
  // Two frames bring the advert onto the screen, so the second load meets one that is open and not
  // one still waiting to open.
  h->Frames(2);
  ad->LoadAd(rc::Ads::AdRequest());
  h->Frame();
  EXPECT_TRUE(rc::Ads::FullScreenAdOpen());
  h->Frames(10);
  // The failed load is reported between "opening" and "reward", and the running advert then
  // finishes as usual. One handle can therefore get a load failure in the middle of a successful
  // show.
  EXPECT_EQ(events,
            (std::vector<std::string>{"loaded", "opening", "failed_to_load:advert already shown", "reward", "closed"}));
}

// Both adverts are loaded before either is shown, so the second Show is held back by the open
// advert alone. It is queued and not refused. The separate `order` list names the advert in each
// entry, which `events` does not.
TEST_F(AdNetworkTest, SecondShowWaitsUntilTheFirstAdvertHasClosed) {
  auto a = Rewarded();
  rc::Ads::InterstitialAd b(rc::Ads::TestAdUnitId(Format::Interstitial, Platform::Android));
  std::vector<std::string> order;
  a->OnAdOpening([&] { order.push_back("rewarded opening"); });
  a->OnAdClosed([&] { order.push_back("rewarded closed"); });
  b.OnAdOpening([&] { order.push_back("interstitial opening"); });
  b.OnAdClosed([&] { order.push_back("interstitial closed"); });
  a->LoadAd(rc::Ads::AdRequest());
  b.LoadAd(rc::Ads::AdRequest());
  ASSERT_TRUE(h->RunUntil([&] { return a->IsLoaded() && b.IsLoaded(); }, 10));
  a->Show();
  b.Show();
  h->Frames(30);
  EXPECT_EQ(order, (std::vector<std::string>{"rewarded opening", "rewarded closed", "interstitial opening",
                                             "interstitial closed"}));
}

// A show that has been requested outlives its handle, while a load does not. Both adverts write
// into the same list, so an abandoned load that still reported would add a second "loaded".
TEST_F(AdNetworkTest, DroppedHandleStillReportsItsClosingButAnAbandonedLoadStaysSilent) {
  auto shown = Rewarded();
  shown->LoadAd(rc::Ads::AdRequest());
  ASSERT_TRUE(h->RunUntil([&] { return shown->IsLoaded(); }, 10));
  shown->Show();
  shown.reset();
  auto abandoned = Rewarded();
  abandoned->LoadAd(rc::Ads::AdRequest());
  abandoned.reset();
  h->Frames(20);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "reward", "closed"}));
}

// A banner has no separate Show call: it appears once its load completes. After the view is
// destroyed no frame is stepped before the check, so the banner must go within the destructor.
TEST_F(AdNetworkTest, BannerAppearsWhenLoadedAndGoesWithItsView) {
  auto banner = std::make_unique<rc::Ads::BannerView>(rc::Ads::TestAdUnitId(Format::Banner, Platform::Android),
                                                      rc::Ads::kBannerSize, rc::Ads::AdPosition::Bottom);
  banner->LoadAd(rc::Ads::AdRequest());
  EXPECT_FALSE(rc::Ads::BannerVisible());
  ASSERT_TRUE(h->RunUntil([] { return rc::Ads::BannerVisible(); }, 10));
  banner.reset();
  EXPECT_FALSE(rc::Ads::BannerVisible());
}

TEST_F(AdNetworkTest, LogHoldsEveryLoadShowAndCallbackWithTheRequestExtra) {
  auto ad = Rewarded();
  // The same key is set twice on purpose: the second value replaces the first, so the log must
  // hold "1" alone.
  ad->LoadAd(rc::Ads::AdRequest().AddExtra("npa", "0").AddExtra("npa", "1"));
  ASSERT_TRUE(h->RunUntil([&] { return ad->IsLoaded(); }, 10));
  ad->Show();
  h->Frames(12);

  std::vector<std::string> kinds;
  for (auto& line : Log()) {
    kinds.push_back(line["event"]);
    EXPECT_TRUE(line.contains("frame"));
    if (line["event"] == "load") {
      EXPECT_EQ(line["extra"], nlohmann::json({{"npa", "1"}})) << "one extra, the last set";
    }
  }
  // The first three entries come from the harness and SetUp, before the test body runs, so an
  // added step there changes this list too.
  EXPECT_EQ(kinds, (std::vector<std::string>{"session_start", "initialize", "initialized", "load", "loaded", "show",
                                             "opening", "user_earned_reward", "closed"}));
}

// Only the interstitial is scripted to find no advert, so one listing shows a success and a
// failure side by side. The rewarded advert is created and loaded first and is expected in row 0.
TEST_F(AdNetworkTest, MediationScreenListsEveryUnitWithItsState) {
  rc::Ads::Scripted().interstitial.fill = false;
  auto rewarded = Rewarded();
  rc::Ads::InterstitialAd interstitial(rc::Ads::TestAdUnitId(Format::Interstitial, Platform::Android));
  rewarded->LoadAd(rc::Ads::AdRequest());
  interstitial.LoadAd(rc::Ads::AdRequest());
  h->Frames(5);
  rc::Ads::OpenMediationTestScreen();
  EXPECT_TRUE(rc::Ads::MediationTestScreenOpen());
  auto rows = rc::Ads::MediationTestListing();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].adUnitId, rc::Ads::TestAdUnitId(Format::Rewarded, Platform::Android));
  EXPECT_EQ(rows[0].state, "loaded");
  EXPECT_EQ(rows[1].format, Format::Interstitial);
  EXPECT_EQ(rows[1].state, "failed");
  EXPECT_EQ(rows[1].lastError, "no fill");
  // The newest log line must carry both units as well, so the log agrees with the listing.
  EXPECT_EQ(Log().back()["units"].size(), 2u);
}

// With 600 frames to run, the advert is nowhere near its natural end when the button is clicked,
// so the closing can only come from the click and no reward is due.
TEST_F(AdNetworkTest, PanelCloseButtonEndsARewardedVideoEarlyAndTakesThePanelAway) {
  rc::Ads::Scripted().panels = true;
  rc::Ads::Scripted().rewarded.showFrames = 600;
  auto ad = Rewarded();
  ad->LoadAd(rc::Ads::AdRequest());
  ASSERT_TRUE(h->RunUntil([&] { return ad->IsLoaded(); }, 10));
  ad->Show();
  h->Frames(2);
  ASSERT_NE(h->Find("AdPanel"), nullptr);
  // This label belongs to the panel, so the pointer must not be used once the panel has been
  // closed.
  auto* countdown = h->Find("AdCountdown")->GetComponentInChildren<rc::Text>();
  ASSERT_NE(countdown, nullptr);
  // 600 frames read as 10, which is sixty frames to each second counted down.
  EXPECT_EQ(countdown->GetText(), "Reward in 10");

  ASSERT_TRUE(h->ClickButton("AdCloseButton"));
  h->Frames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));
  EXPECT_FALSE(rc::Ads::FullScreenAdOpen());
  EXPECT_EQ(h->Find("AdPanel"), nullptr);
}

TEST_F(AdNetworkTest, MediationScreenPanelListsUnitsAndClosesWithItsButton) {
  rc::Ads::Scripted().panels = true;
  auto ad = Rewarded();
  ad->LoadAd(rc::Ads::AdRequest());
  h->Frames(3);
  rc::Ads::OpenMediationTestScreen();
  // The panel is looked up only after a frame has passed since the screen was opened.
  h->Frame();
  auto* list = h->Find("MediationList")->GetComponentInChildren<rc::Text>();
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->GetText().find(rc::Ads::TestAdUnitId(Format::Rewarded, Platform::Android)), std::string::npos);
  EXPECT_NE(list->GetText().find("loaded"), std::string::npos);
  ASSERT_TRUE(h->ClickButton("MediationCloseButton"));
  h->Frames(2);
  EXPECT_FALSE(rc::Ads::MediationTestScreenOpen());
  EXPECT_EQ(h->Find("MediationTestScreen"), nullptr);
}

// Needs no harness, since the identifiers can be asked for without an initialised network.
TEST(AdNetworkIds, TestUnitsAreOursAndDistinctPerFormatAndPlatform) {
  std::set<std::string> ids;
  for (Platform p : {Platform::Android, Platform::IOS})
    for (Format f : {Format::Banner, Format::Interstitial, Format::Rewarded}) {
      std::string id = rc::Ads::TestAdUnitId(f, p);
      // Calling rfind with position 0 tests the prefix alone: it returns 0 only if the identifier
      // begins with this text.
      EXPECT_EQ(id.rfind("rubble-test/", 0), 0u) << id;
      ids.insert(id);
    }
  // The set drops duplicates, so two platforms times three formats give 6 only if no two
  // identifiers are equal.
  EXPECT_EQ(ids.size(), 6u);
}

}  // namespace
