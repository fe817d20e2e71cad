// The rewarded-video request and answer, end to end: requesters raise the flag, the controller
// shows the video on the local network, and the answer reaches exactly one waiting requester.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/harness.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/time.h"

// A requester as the game's offer buttons are: it asks in a handler and collects the answer as
// the last step of its frame.
class TestRequester : public rc::Component {
  RC_COMPONENT_CLASS(TestRequester)

 public:
  bool AdCalledFromHere = false;
  std::string WhichReward = "None";
  std::vector<std::string> granted;

  void Ask(const std::string& tag) {
    AdCalledFromHere = true;
    WhichReward = tag;
    AdsManager::ShowRewardedVideo = true;
  }

  void Update() override {
    if (AdsManager::VideoRewardEarned && AdCalledFromHere) {
      AdsManager::VideoRewardEarned = false;
      AdCalledFromHere = false;
      GiveMyReward();
    }
  }

  void GiveMyReward() {
    granted.push_back(WhichReward);
    rc::Analytics::LogEvent("RV - " + WhichReward);
  }

  static void Describe(rc::ClassBuilder<TestRequester>& c) {
    c.Field("AdCalledFromHere", &TestRequester::AdCalledFromHere).Field("WhichReward", &TestRequester::WhichReward);
  }
};
RC_COMPONENT(TestRequester)

namespace {

class RewardProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rc::Harness::Options o;
    o.scene = "AdsTest";
    h = std::make_unique<rc::Harness>(o);
    rc::Ads::Scripted().rewarded.showFrames = 4;
    first = rc::CreateObject("FirstRequester")->AddComponent<TestRequester>();
    second = rc::CreateObject("SecondRequester")->AddComponent<TestRequester>();
    ASSERT_TRUE(h->RunUntil([] { return AdsManager::RewardVideoIsLoaded; }, 60));
  }

  // Plays one video from the request to the closing, watched to the end or closed early.
  // Returns the frames in which any requester was granted a reward.
  std::vector<uint64_t> PlayVideo(TestRequester& asker, const std::string& tag, bool watchToEnd) {
    rc::Ads::Scripted().rewarded.closeAfterFrames = watchToEnd ? -1 : 2;
    EXPECT_TRUE(h->RunUntil([] { return AdsManager::RewardVideoIsLoaded; }, 60));
    asker.Ask(tag);
    std::vector<uint64_t> grantFrames;
    size_t before = first->granted.size() + second->granted.size();
    EXPECT_TRUE(h->RunUntil([] { return rc::Ads::FullScreenAdOpen(); }, 5));
    for (int i = 0; i < 20 && rc::Ads::FullScreenAdOpen(); ++i) {
      h->Frame();
      size_t now = first->granted.size() + second->granted.size();
      if (now != before) grantFrames.push_back(rc::Time::FrameCount());
      before = now;
    }
    h->Frame();
    return grantFrames;
  }

  std::unique_ptr<rc::Harness> h;
  TestRequester* first = nullptr;
  TestRequester* second = nullptr;
};

TEST_F(RewardProtocolTest, ClosedEarlyKeepsTheRequesterWaitingAndTheNextVideoPaysItsLatestTag) {
  EXPECT_TRUE(PlayVideo(*first, "Frenzy", false).empty());
  EXPECT_TRUE(first->AdCalledFromHere);
  EXPECT_TRUE(first->granted.empty());
  EXPECT_FALSE(AdsManager::VideoRewardEarned);

  EXPECT_EQ(PlayVideo(*first, "Cluster", true).size(), 1u);
  EXPECT_EQ(first->granted, (std::vector<std::string>{"Cluster"}));
  EXPECT_FALSE(first->AdCalledFromHere);
  EXPECT_EQ(rc::Analytics::EventCount(), 1);
}

TEST_F(RewardProtocolTest, TwoWaitingRequestersAndOneRewardPayExactlyOneOfThem) {
  EXPECT_TRUE(PlayVideo(*first, "Frenzy", false).empty());
  auto frames = PlayVideo(*second, "Speed", true);

  ASSERT_EQ(frames.size(), 1u) << "one reward, granted in a single frame";
  EXPECT_EQ(first->granted.size() + second->granted.size(), 1u);
  // Whichever ran first took it; the other is still waiting with its own tag.
  TestRequester& paid = first->granted.empty() ? *second : *first;
  TestRequester& waiting = first->granted.empty() ? *first : *second;
  EXPECT_FALSE(paid.AdCalledFromHere);
  EXPECT_TRUE(waiting.AdCalledFromHere);
  EXPECT_EQ(paid.granted.front(), paid.WhichReward);
  EXPECT_FALSE(AdsManager::VideoRewardEarned);

  // The next video watched to its end pays the one still waiting.
  PlayVideo(waiting, waiting.WhichReward, true);
  EXPECT_EQ(waiting.granted.size(), 1u);
  EXPECT_EQ(paid.granted.size(), 1u);
}

}  // namespace
