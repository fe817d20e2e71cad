#pragma once
// The game's one ad controller: starts the ad network once per run, keeps a banner at the
// bottom, one interstitial and one rewarded video loaded, and serves the show requests other
// components raise through the class-wide flags below. It is also the only code that changes
// the time scale and the master volume: both go to 0 while a full-screen advert is open.
//
// With AllAdsOff set from the first frame the service is never started; the controller then
// answers every rewarded request at once (and drops every interstitial request), so that the
// offers gated on a loaded video never leave a requester waiting for good.
#include <memory>
#include <string>

#include "platform/ads.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/routine.h"

class AdsManager : public rc::Component {
  RC_COMPONENT_CLASS(AdsManager)

 public:
  std::shared_ptr<rc::Ads::BannerView> bannerView;
  std::shared_ptr<rc::Ads::InterstitialAd> interstitial;
  std::shared_ptr<rc::Ads::RewardedAd> rewardedAd;

  // Production identifiers of our ad network; the app identifiers are service configuration
  // and are not read here.
  std::string iOSAppID = "rubble-ads/ios/app/rubble-city";
  std::string iOSBannerAdID = "rubble-ads/ios/banner/city-bottom";
  std::string iOSInterstitialAdID = "rubble-ads/ios/interstitial/between-levels";
  std::string iOSRewardedAdID = "rubble-ads/ios/rewarded/power-ups";
  std::string AndroidAppID = "rubble-ads/android/app/rubble-city";
  std::string AndroidBannerAdID = "rubble-ads/android/banner/city-bottom";
  std::string AndroidInterstitialAdID = "rubble-ads/android/interstitial/between-levels";
  std::string AndroidRewardedAdID = "rubble-ads/android/rewarded/power-ups";
  bool UseTestAds = false;
  bool AllAdsOff = false;

  static inline bool ShowFSAd = false;
  static inline bool ShowRewardedVideo = false;
  static inline bool VideoRewardEarned = false;
  static inline bool RewardVideoIsLoaded = false;
  static inline bool isTrackingEnable = false;
  static inline bool IsInitalised = false;

  /// Seconds of game time between the service being ready and the banner request.
  static constexpr float kBannerDelaySeconds = 2.6f;

  void OnCreate() override;
  void Start() override;
  void Update() override;

  /// Starts the ad network; OnInitializeCompleted follows on a later frame.
  void InitAllAds();
  /// Starts the banner delay and the first interstitial and rewarded loads; opens the poll.
  void OnInitializeCompleted(const rc::Ads::InitStatus& status);
  /// Waits kBannerDelaySeconds of game time, then requests the banner.
  rc::Routine DelayBanner();
  /// The one banner of the run, 320 x 50 at the bottom of the screen.
  void RequestBanner();
  /// Replaces the current interstitial with a fresh one and loads it.
  void RequestInterstitial();
  /// Replaces the current rewarded video with a fresh one and loads it.
  void RequestRewardBasedVideo();

  /// Interstitial on screen: silence and pause the game.
  void HandleOnAdOpened();
  /// Interstitial gone: sound and time back to normal.
  void HandleOnAdClosed();
  /// Rewarded video on screen: silence and pause the game.
  void HandleRewardedAdOpening();
  /// The video could not be shown: resume the game and load another.
  void HandleRewardedAdFailedToShow();
  /// The video was closed: resume the game, hold back the next interstitial, load another.
  void HandleRewardedAdClosed();
  /// The video paid out: answer the waiting requester, hold back the next interstitial.
  void HandleUserEarnedReward();

  static void Describe(rc::ClassBuilder<AdsManager>& c);

 private:
  rc::Ads::AdRequest BuildRequest() const;
  /// Ads are off for this controller: switched off now, or at its first frame.
  bool AdsOff() const { return AllAdsOff || startedWithAdsOff_; }

  bool startedWithAdsOff_ = false;
  bool duplicate_ = false;
};
