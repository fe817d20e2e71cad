#include "ads/AdsManager.h"

#include "platform/audio.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/time.h"

RC_COMPONENT(AdsManager)

void AdsManager::Describe(rc::ClassBuilder<AdsManager>& c) {
  c.Field("iOSAppID", &AdsManager::iOSAppID)
      .Field("iOSBannerAdID", &AdsManager::iOSBannerAdID)
      .Field("iOSInterstitialAdID", &AdsManager::iOSInterstitialAdID)
      .Field("iOSRewardedAdID", &AdsManager::iOSRewardedAdID)
      .Field("AndroidAppID", &AdsManager::AndroidAppID)
      .Field("AndroidBannerAdID", &AdsManager::AndroidBannerAdID)
      .Field("AndroidInterstitialAdID", &AdsManager::AndroidInterstitialAdID)
      .Field("AndroidRewardedAdID", &AdsManager::AndroidRewardedAdID)
      .Field("UseTestAds", &AdsManager::UseTestAds)
      .Field("AllAdsOff", &AdsManager::AllAdsOff);
  c.Method("InitAllAds", &AdsManager::InitAllAds)
      .Method("RequestBanner", &AdsManager::RequestBanner)
      .Method("RequestInterstitial", &AdsManager::RequestInterstitial)
      .Method("RequestRewardBasedVideo", &AdsManager::RequestRewardBasedVideo)
      .Method("HandleOnAdOpened", &AdsManager::HandleOnAdOpened)
      .Method("HandleOnAdClosed", &AdsManager::HandleOnAdClosed)
      .Method("HandleRewardedAdOpening", &AdsManager::HandleRewardedAdOpening)
      .Method("HandleRewardedAdFailedToShow", &AdsManager::HandleRewardedAdFailedToShow)
      .Method("HandleRewardedAdClosed", &AdsManager::HandleRewardedAdClosed)
      .Method("HandleUserEarnedReward", &AdsManager::HandleUserEarnedReward);
  c.Static("ShowFSAd", &AdsManager::ShowFSAd)
      .Static("ShowRewardedVideo", &AdsManager::ShowRewardedVideo)
      .Static("VideoRewardEarned", &AdsManager::VideoRewardEarned)
      .Static("RewardVideoIsLoaded", &AdsManager::RewardVideoIsLoaded)
      .Static("isTrackingEnable", &AdsManager::isTrackingEnable)
      .Static("IsInitalised", &AdsManager::IsInitalised);
}

void AdsManager::OnCreate() {
  // The controller that came first keeps serving; a copy brought in by a later scene (or a
  // second copy in the same scene) goes. Comparing creation order rather than counting keeps
  // two copies loaded together from both removing themselves.
  for (rc::GameObject* o : rc::FindGameObjectsWithTag("AdsManager")) {
    if (o == &Owner() || o->IsRemovalPending()) continue;
    if (o->Id() < Owner().Id()) {
      duplicate_ = true;
      break;
    }
  }
  if (duplicate_) rc::Destroy(&Owner());
  rc::DontDestroyOnLoad(&Owner());
}

void AdsManager::Start() {
  // A copy on its way out must not run its first frame: it would clear the flags that the
  // serving controller and the waiting requesters depend on, and start the service again.
  if (duplicate_ || Owner().IsRemovalPending()) return;
  if (AllAdsOff) {
    startedWithAdsOff_ = true;
    VideoRewardEarned = true;
    RewardVideoIsLoaded = true;
    return;
  }
  ShowFSAd = false;
  ShowRewardedVideo = false;
  VideoRewardEarned = false;
  RewardVideoIsLoaded = false;
  isTrackingEnable = false;
  IsInitalised = false;
  if (UseTestAds) {
    using rc::Ads::Format;
    using rc::Ads::Platform;
    iOSBannerAdID = rc::Ads::TestAdUnitId(Format::Banner, Platform::IOS);
    iOSInterstitialAdID = rc::Ads::TestAdUnitId(Format::Interstitial, Platform::IOS);
    iOSRewardedAdID = rc::Ads::TestAdUnitId(Format::Rewarded, Platform::IOS);
    AndroidBannerAdID = rc::Ads::TestAdUnitId(Format::Banner, Platform::Android);
    AndroidInterstitialAdID = rc::Ads::TestAdUnitId(Format::Interstitial, Platform::Android);
    AndroidRewardedAdID = rc::Ads::TestAdUnitId(Format::Rewarded, Platform::Android);
  }
  InitAllAds();
}

void AdsManager::Update() {
  if (duplicate_) return;
  // A run started with ads off never initialises the service, yet its requesters still wait
  // for answers: such a run answers every request here, granting rewards at once.
  if (!IsInitalised && !startedWithAdsOff_) return;

  if (ShowFSAd) {
    ShowFSAd = false;
    if (!AdsOff()) {
      if (interstitial && interstitial->IsLoaded()) interstitial->Show();
      // A fresh load starts even while the shown one is still on screen.
      RequestInterstitial();
    }
  }
  if (!AdsOff() && !RewardVideoIsLoaded && rewardedAd && rewardedAd->IsLoaded()) RewardVideoIsLoaded = true;
  if (ShowRewardedVideo) {
    ShowRewardedVideo = false;
    if (!AdsOff()) {
      RewardVideoIsLoaded = false;
      // Shown even when not loaded: the failed-to-show answer is what replaces a failed load.
      if (rewardedAd) rewardedAd->Show();
    } else {
      VideoRewardEarned = true;
    }
  }
}

void AdsManager::InitAllAds() {
  rc::Ref<AdsManager> self = SelfRef<AdsManager>();
  rc::Ads::Initialize([self](const rc::Ads::InitStatus& status) {
    if (AdsManager* m = self.Get()) m->OnInitializeCompleted(status);
  });
}

void AdsManager::OnInitializeCompleted(const rc::Ads::InitStatus&) {
  StartRoutine(DelayBanner());
  RequestInterstitial();
  RequestRewardBasedVideo();
  IsInitalised = true;
}

rc::Routine AdsManager::DelayBanner() {
  co_await rc::Wait(kBannerDelaySeconds);
  RequestBanner();
}

rc::Ads::AdRequest AdsManager::BuildRequest() const {
  rc::Ads::AdRequest request;
  if (isTrackingEnable) request.AddExtra("npa", "1");
  return request;
}

void AdsManager::RequestBanner() {
  bannerView = std::make_shared<rc::Ads::BannerView>(AndroidBannerAdID, rc::Ads::kBannerSize,
                                                     rc::Ads::AdPosition::Bottom);
  bannerView->LoadAd(BuildRequest());
}

void AdsManager::RequestInterstitial() {
  // Handlers hold a handle, not `this`: an advert on screen may outlive this controller.
  rc::Ref<AdsManager> self = SelfRef<AdsManager>();
  interstitial = std::make_shared<rc::Ads::InterstitialAd>(AndroidInterstitialAdID);
  interstitial->OnAdOpening([self] {
    if (AdsManager* m = self.Get()) m->HandleOnAdOpened();
  });
  interstitial->OnAdClosed([self] {
    if (AdsManager* m = self.Get()) m->HandleOnAdClosed();
  });
  interstitial->LoadAd(BuildRequest());
}

void AdsManager::RequestRewardBasedVideo() {
  rc::Ref<AdsManager> self = SelfRef<AdsManager>();
  rewardedAd = std::make_shared<rc::Ads::RewardedAd>(AndroidRewardedAdID);
  rewardedAd->OnAdOpening([self] {
    if (AdsManager* m = self.Get()) m->HandleRewardedAdOpening();
  });
  rewardedAd->OnAdFailedToShow([self](const std::string&) {
    if (AdsManager* m = self.Get()) m->HandleRewardedAdFailedToShow();
  });
  rewardedAd->OnUserEarnedReward([self](const rc::Ads::Reward&) {
    if (AdsManager* m = self.Get()) m->HandleUserEarnedReward();
  });
  rewardedAd->OnAdClosed([self] {
    if (AdsManager* m = self.Get()) m->HandleRewardedAdClosed();
  });
  rewardedAd->LoadAd(BuildRequest());
}

void AdsManager::HandleOnAdOpened() {
  rc::Audio::SetMasterVolume(0);
  rc::Time::SetTimeScale(0);
}

void AdsManager::HandleOnAdClosed() {
  rc::Audio::SetMasterVolume(1);
  rc::Time::SetTimeScale(1);
}

void AdsManager::HandleRewardedAdOpening() {
  rc::Audio::SetMasterVolume(0);
  rc::Time::SetTimeScale(0);
}

void AdsManager::HandleRewardedAdFailedToShow() {
  rc::Audio::SetMasterVolume(1);
  rc::Time::SetTimeScale(1);
  RequestRewardBasedVideo();
}

void AdsManager::HandleRewardedAdClosed() {
  rc::Audio::SetMasterVolume(1);
  rc::Time::SetTimeScale(1);
  rc::Prefs::SetInt("TimeBetweenInter", 0);
  RequestRewardBasedVideo();
}

void AdsManager::HandleUserEarnedReward() {
  // The time scale stays 0 until the video is closed: the player is still looking at it.
  rc::Audio::SetMasterVolume(1);
  VideoRewardEarned = true;
  rc::Prefs::SetInt("TimeBetweenInter", 0);
  RequestRewardBasedVideo();
}
