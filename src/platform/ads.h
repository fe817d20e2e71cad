#pragma once
// The advertising service: our own local ad network. It initialises, loads banners,
// interstitials and rewarded videos, shows them and reports back through handlers.
//
// Every handler runs on the main thread, from the service's pre-update hook (frame step 4,
// before the components' Update), never from inside the call that caused it: a handler may
// change the time scale, the master volume or the preference store, and may start new loads.
//
// An open advert counts its own time unscaled (the game sits at time scale 0 underneath).
// Headless runs count frames instead of seconds, so a test run repeats exactly.
//
// Every initialise, load, show and delivered callback is written as one JSON line to
// DATA_DIR/ads.jsonl, so that what the player was shown can be checked after a run.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rc::Ads {

enum class Platform { Android, IOS };
enum class Format { Banner, Interstitial, Rewarded };

/// "banner", "interstitial" or "rewarded".
const char* FormatName(Format format);
/// "android" or "ios".
const char* PlatformName(Platform platform);

/// The network's published test ad unit of a format on a platform, e.g.
/// "rubble-test/android/rewarded". Test units always fill unless a test scripts otherwise.
std::string TestAdUnitId(Format format, Platform platform);
/// The published test app identifier of a platform ("rubble-test/android/app").
std::string TestAppId(Platform platform);

struct InitStatus {
  bool ready = true;
};

/// Starts the service. `onComplete` runs once, on the main thread, when the service is ready
/// (after `Scripted().initFrames` frames headless, `initSeconds` real seconds in the window).
/// Calling it again after the service is ready only schedules `onComplete` once more.
void Initialize(std::function<void(const InitStatus&)> onComplete);
/// The service has reported itself ready.
bool IsInitialized();

/// What a load asks for. It may carry one extra key/value pair, such as "npa" = "1" for
/// non-personalised adverts.
class AdRequest {
 public:
  /// Sets the request's one extra pair; a second call replaces the first.
  AdRequest& AddExtra(std::string key, std::string value);
  const std::optional<std::pair<std::string, std::string>>& Extra() const { return extra_; }

 private:
  std::optional<std::pair<std::string, std::string>> extra_;
};

/// Size of a banner in reference pixels.
struct AdSize {
  int width = 320;
  int height = 50;
};
/// The standard banner, 320 x 50 reference pixels.
inline constexpr AdSize kBannerSize{320, 50};

enum class AdPosition { Top, Bottom };

struct Reward {
  std::string type = "reward";
  double amount = 1;
};

namespace detail {
struct AdRecord;
}

/// A banner strip. It appears as soon as its load succeeds and stays until the view goes.
class BannerView {
 public:
  /// A banner for an ad unit, `size` in reference pixels, at the top or bottom of the screen.
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  /// The banner is on screen.
  bool IsVisible() const;
  const std::string& AdUnitId() const;
  AdSize Size() const;
  AdPosition Position() const;

  void OnAdLoaded(std::function<void()> handler);
  void OnAdFailedToLoad(std::function<void(const std::string& error)> handler);

 private:
  std::shared_ptr<detail::AdRecord> rec_;
};

/// What interstitials and rewarded videos share. An advert is shown at most once; a new
/// one is made for the next show. Only one full-screen advert is on screen at a time: a show
/// while another is open waits its turn (its opening comes after the other's closed).
class FullScreenAd {
 public:
  virtual ~FullScreenAd();
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  void LoadAd(const AdRequest& request);
  /// Loaded and not yet shown.
  bool IsLoaded() const;
  /// Shows the advert; an advert that is not loaded answers with failed-to-show.
  void Show();
  const std::string& AdUnitId() const;
  Format AdFormat() const;

  // Handlers stay with the advert even after this handle is dropped, so an advert that is on
  // screen still reports its closing.
  void OnAdLoaded(std::function<void()> handler);
  void OnAdFailedToLoad(std::function<void(const std::string& error)> handler);
  void OnAdOpening(std::function<void()> handler);
  void OnAdClosed(std::function<void()> handler);
  void OnAdFailedToShow(std::function<void(const std::string& error)> handler);

 protected:
  FullScreenAd(Format format, std::string adUnitId);
  std::shared_ptr<detail::AdRecord> rec_;
};

/// A full-screen advert between levels, closed by the player.
class InterstitialAd : public FullScreenAd {
 public:
  explicit InterstitialAd(std::string adUnitId);
};

/// A video that pays a reward when watched to the end of its countdown.
class RewardedAd : public FullScreenAd {
 public:
  explicit RewardedAd(std::string adUnitId);
  void OnUserEarnedReward(std::function<void(const Reward& reward)> handler);
};

// --- mediation test screen

struct AdUnitStatus {
  std::string adUnitId;
  Format format = Format::Banner;
  /// "loading", "loaded", "failed", "showing", "shown".
  std::string state;
  int loads = 0;
  int shows = 0;
  std::string lastError;
};

/// Opens the screen that lists every ad unit used in this run and its state.
void OpenMediationTestScreen();
void CloseMediationTestScreen();
bool MediationTestScreenOpen();
/// The rows of the mediation test screen, in the order the units were first used.
std::vector<AdUnitStatus> MediationTestListing();

// --- scripting and counters, for tests and demos

struct FormatScript {
  /// false: every load of this format fails with "no fill".
  bool fill = true;
  /// Load time: frames headless, real seconds in the window.
  int loadFrames = 2;
  float loadSeconds = 0.5f;
  /// Every show of this format fails to show.
  bool failToShow = false;
  /// How long a full-screen advert stays open: headless frames until the interstitial is
  /// closed or the rewarded video reaches its reward; in the window the rewarded video's
  /// countdown in real seconds (an interstitial there stays until its close button).
  int showFrames = 4;
  float showSeconds = 5.0f;
  /// Headless rewarded video: the player closes it after this many frames, before the reward;
  /// -1 watches every video to the end.
  int closeAfterFrames = -1;
};

struct Script {
  int initFrames = 1;
  float initSeconds = 0.3f;
  /// Headless: put the on-screen panels up too, so a test can press their close button. The
  /// window always has them.
  bool panels = false;
  FormatScript banner, interstitial, rewarded;
  FormatScript& For(Format f) {
    return f == Format::Banner ? banner : f == Format::Interstitial ? interstitial : rewarded;
  }
};

/// The running service's behaviour; changes apply to loads and shows made afterwards.
Script& Scripted();

struct Counters {
  int initializeCalls = 0;
  int loads[3] = {0, 0, 0};   // by Format
  int shows[3] = {0, 0, 0};   // Show() calls, by Format
  int opened[3] = {0, 0, 0};  // adverts that reached the screen, by Format
  int rewardsEarned = 0;
  int callbacksDelivered = 0;
  /// Ad units of every load, in order.
  std::vector<std::string> loadedUnits;
  /// Extras of every load, in order ("" when the request carried none, else "key=value").
  std::vector<std::string> loadExtras;
};
const Counters& Stats();
/// A full-screen advert is on screen.
bool FullScreenAdOpen();
/// A banner is on screen.
bool BannerVisible();
/// Ends the open full-screen advert as its close button ("AdCloseButton") does: before the
/// reward, none is paid.
void CloseOpenAd();

}  // namespace rc::Ads
