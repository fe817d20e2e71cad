// The local ad network: loads take a scripted time, full-screen adverts are presented one at
// a time, and every event is queued and handed out from the pre-update hook on the main thread.
#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/services/jsonl.h"
#include "platform/services/panels.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace rc::Ads {

namespace detail {

// A load goes Loading, then Loaded or FailedToLoad. Show() takes a loaded advert on to Queued,
// Showing and Shown, or straight to Shown if the script makes the show fail. From Queued on, a
// full-screen advert cannot be loaded again; a banner can be reloaded.
enum class RecState { Idle, Loading, Loaded, FailedToLoad, Queued, Showing, Shown };

// State of one advert, shared by the game's handle and the service's lists and queued events.
// Shared ownership lets an advert finish and report its events after the game has destroyed the
// handle.
struct AdRecord {
  uint64_t id = 0;
  Format format = Format::Banner;
  std::string adUnit;
  RecState state = RecState::Idle;
  // Cleared when the handle is destroyed. Load results are then no longer reported, but the
  // handlers of an advert being presented still run.
  bool handleAlive = true;

  // loading
  int framesLeft = 0;
  // Headless runs count framesLeft down, windowed runs secondsLeft; see Elapsed().
  float secondsLeft = 0;
  bool willFill = true;
  std::string loadError;

  // banner
  AdSize size;
  AdPosition position = AdPosition::Bottom;
  // Set when a banner finishes loading, since banners need no Show(), and cleared by Drop().
  bool visible = false;

  // presentation, fixed when Show() is called
  int showFrames = 0;
  float showSeconds = 0;
  // Frame at which a rewarded advert closes early in a headless run; negative means it plays
  // through.
  int closeAfterFrames = -1;
  int openFrames = 0;
  float openSeconds = 0;
  bool rewardPaid = false;
  // Set by the close button, the escape key or CloseOpenAd(), and acted on in the next
  // AdvancePresentation().
  bool closeRequested = false;

  Ref<GameObject> panel;  // the banner's strip on screen

  std::function<void()> onLoaded, onOpening, onClosed;
  std::function<void(const std::string&)> onFailedToLoad, onFailedToShow;
  std::function<void(const Reward&)> onReward;
};

}  // namespace detail

using detail::AdRecord;
using detail::RecState;

namespace {

enum class Ev { Initialized, Loaded, FailedToLoad, Opening, Closed, FailedToShow, Reward };

const char* EvName(Ev e) {
  switch (e) {
    case Ev::Initialized: return "initialized";
    case Ev::Loaded: return "loaded";
    case Ev::FailedToLoad: return "failed_to_load";
    case Ev::Opening: return "opening";
    case Ev::Closed: return "closed";
    case Ev::FailedToShow: return "failed_to_show";
    case Ev::Reward: return "user_earned_reward";
  }
  return "?";
}

// One queued callback. An Initialized event has a null rec and carries its callback in init; the
// other kinds have a record and leave init empty.
struct Event {
  Ev kind;
  std::shared_ptr<AdRecord> rec;
  std::string error;
  std::function<void(const InitStatus&)> init;
};

// Calls from the game change records, counters and queues; time passes in OnPreUpdate(), which
// moves loads and presentations on and then runs the handlers. The free functions and advert
// handles below reach this object through Service().
class AdsService final : public EngineModule {
 public:
  // After the UI module, so that a close button clicked this frame is seen in the same frame.
  int Order() const override { return 120; }

  void OnEngineStart(Engine& e) override {
    // Set before the first Log() call, which reads the frame number and time from it.
    engine_ = &e;
    log_.Open(e.Config().dataDir, "ads.jsonl");
    Log({{"event", "session_start"}, {"headless", e.Config().headless}});
  }

  void OnEngineStop(Engine&) override {
    // Records hold handlers that capture game objects; they must not outlive the engine.
    events_.clear();
    loading_.clear();
    presentQueue_.clear();
    current_.reset();
    banners_.clear();
    pendingInit_.clear();
    log_.Close();
    engine_ = nullptr;
  }

  // Deliver() comes after the three advance steps, so an event they raise reaches its handler in
  // the same frame. The text is refreshed last and so includes loads and shows started by those
  // handlers.
  void OnPreUpdate(Engine& e) override {
    AdvanceInit(e);
    AdvanceLoads(e);
    AdvancePresentation(e);
    Deliver();
    RefreshMediationText();
  }

  // --- initialisation
  void Initialize(std::function<void(const InitStatus&)> cb) {
    ++stats_.initializeCalls;
    Log({{"event", "initialize"}});
    if (initialized_) {
      // The callback goes through the queue even when the service is ready, so it never runs
      // inside the caller's own Initialize() call.
      events_.push_back({Ev::Initialized, nullptr, "", std::move(cb)});
      return;
    }
    pendingInit_.push_back(std::move(cb));
    // Calls made during initialisation join the one countdown already running instead of
    // restarting it.
    if (!initializing_) {
      initializing_ = true;
      initFrames_ = script_.initFrames;
      initSeconds_ = script_.initSeconds;
    }
  }
  bool Initialized() const { return initialized_; }

  // --- adverts
  std::shared_ptr<AdRecord> Make(Format f, std::string unit) {
    auto r = std::make_shared<AdRecord>();
    r->id = nextId_++;
    r->format = f;
    r->adUnit = std::move(unit);
    // Stored as a weak pointer, so this list does not keep a banner's record alive.
    if (f == Format::Banner) banners_.push_back(r);
    return r;
  }

  // Starts a load, or restarts one in progress. Requests are counted and logged before they are
  // checked, so rejected ones appear in the statistics too.
  void Load(const std::shared_ptr<AdRecord>& r, const AdRequest& req) {
    const FormatScript& fs = script_.For(r->format);
    ++stats_.loads[static_cast<int>(r->format)];
    stats_.loadedUnits.push_back(r->adUnit);
    std::string extraText;
    nlohmann::json extra = nlohmann::json::object();
    if (req.Extra()) {
      extra[req.Extra()->first] = req.Extra()->second;
      extraText = req.Extra()->first + "=" + req.Extra()->second;
    }
    // Pushed even when empty, so that entry i of loadExtras belongs to entry i of loadedUnits.
    stats_.loadExtras.push_back(extraText);
    nlohmann::json line = Line("load", *r);
    line["extra"] = extra;
    Log(line);
    Unit(*r).loads++;

    if (r->format != Format::Banner &&
        (r->state == RecState::Queued || r->state == RecState::Showing || r->state == RecState::Shown)) {
      // A shown advert keeps its state: it may still be on screen.
      events_.push_back({Ev::FailedToLoad, r, "advert already shown", {}});
      return;
    }
    // Errors are decided here but reported after the scripted load time, like a real answer. A
    // load requested before initialisation has finished therefore fails even if the service
    // becomes ready while it is pending.
    std::string error;
    if (!initialized_) error = "service not initialised";
    else error = CheckUnit(r->format, r->adUnit);
    if (error.empty() && !fs.fill) error = "no fill";

    r->state = RecState::Loading;
    r->willFill = error.empty();
    r->loadError = error;
    r->framesLeft = fs.loadFrames;
    r->secondsLeft = fs.loadSeconds;
    Unit(*r).state = "loading";
    // The timers above are already reset, and a second entry would count them down twice per
    // frame.
    for (auto& l : loading_)
      if (l == r) return;  // a second load restarts the one in progress
    loading_.push_back(r);
  }

  // Queues a loaded advert for presentation and opens nothing itself; AdvancePresentation() does
  // that. Failures are queued as events, and the unit's show count rises either way.
  void Show(const std::shared_ptr<AdRecord>& r) {
    const FormatScript& fs = script_.For(r->format);
    ++stats_.shows[static_cast<int>(r->format)];
    Log(Line("show", *r));
    Unit(*r).shows++;
    std::string error;
    if (r->state == RecState::Queued || r->state == RecState::Showing || r->state == RecState::Shown)
      error = "advert already shown";
    else if (r->state != RecState::Loaded) error = "advert not loaded";
    else if (fs.failToShow) error = "the advert could not be shown";
    if (!error.empty()) {
      // A failed show uses the advert up, as on a real network.
      if (r->state == RecState::Loaded) r->state = RecState::Shown;
      events_.push_back({Ev::FailedToShow, r, error, {}});
      return;
    }
    r->state = RecState::Queued;
    // Copied from the script so that later script changes do not affect an advert already queued.
    r->showFrames = fs.showFrames;
    r->showSeconds = fs.showSeconds;
    r->closeAfterFrames = r->format == Format::Rewarded ? fs.closeAfterFrames : -1;
    presentQueue_.push_back(r);
  }

  // Called from the handle's destructor. A pending load is discarded by AdvanceLoads(), whereas a
  // queued or open full-screen advert carries on, because presentQueue_ or current_ still owns its
  // record.
  void Drop(const std::shared_ptr<AdRecord>& r) {
    r->handleAlive = false;
    if (r->format == Format::Banner && r->visible) {
      r->visible = false;
      Log(Line("banner_removed", *r));
      if (engine_ && r->panel) engine_->Destroy(r->panel.Get(), 0);
    }
  }

  void CloseOpen() {
    // Only a request: AdvancePresentation() does the closing, so the panel, state and Closed event
    // are handled in one place.
    if (current_) current_->closeRequested = true;
  }
  bool FullScreenOpen() const { return current_ != nullptr; }
  bool AnyBannerVisible() const {
    // Records whose handles are gone fail to lock and are skipped.
    for (auto& w : banners_)
      if (auto b = w.lock(); b && b->visible) return true;
    return false;
  }

  // --- mediation test screen
  void OpenMediation() {
    // A panel that already exists is reused. In a headless run without panels the screen still
    // counts as open and its listing is still logged.
    if (engine_ && Panels(*engine_) && !mediationPanel_) BuildMediation(*engine_);
    mediationOpen_ = true;
    nlohmann::json rows = nlohmann::json::array();
    for (auto& u : units_)
      rows.push_back({{"adUnit", u.adUnitId},
                      {"format", FormatName(u.format)},
                      {"state", u.state},
                      {"loads", u.loads},
                      {"shows", u.shows},
                      {"lastError", u.lastError}});
    Log({{"event", "mediation_test_screen"}, {"units", rows}});
  }
  void CloseMediation() {
    mediationOpen_ = false;
    if (GameObject* p = mediationPanel_.Get(); p && engine_) engine_->Destroy(p, 0);
    mediationPanel_.Reset();
  }

  void BuildMediation(Engine& e) {
    GameObject* root = services::MakePanelCanvas(e, "MediationTestScreen", 20);
    GameObject* back = services::MakeRect(e, root, "MediationBackground", {0, 0}, {1, 1}, {0, 0},
                                          {0.1f, 0.1f, 0.1f, 1});
    GameObject* body = services::MakeRect(e, back, "MediationList", {0.05f, 0.1f}, {0.95f, 0.88f}, {0, 0},
                                          {0, 0, 0, 0});
    // Left empty here; RefreshMediationText() fills it on the next pre-update and rewrites it
    // every frame while the label exists.
    mediationText_ = services::MakeLabel(e, body, "", 36)->SelfRef<Text>();
    mediationText_->alignment = "UpperLeft";
    mediationText_->bold = false;
    GameObject* title = services::MakeRect(e, back, "MediationTitle", {0.05f, 0.9f}, {0.8f, 0.98f}, {0, 0},
                                           {0, 0, 0, 0});
    services::MakeLabel(e, title, "Ad units", 64);
    services::MakeButton(e, back, "MediationCloseButton", "X", {0.84f, 0.92f}, {0.97f, 0.98f}, {0.75f, 0.2f, 0.2f, 1},
                         [this] { CloseMediation(); });
    mediationPanel_ = root->SelfRef();
  }

  void RefreshMediationText() {
    Text* t = mediationText_.Get();
    if (!t) return;
    std::string s;
    for (auto& u : units_)
      s += std::string(FormatName(u.format)) + "  " + u.adUnitId + "\n    " + u.state + ", loads " +
           rc::Format::FromInt(u.loads) + ", shows " + rc::Format::FromInt(u.shows) +
           (u.lastError.empty() ? "" : ", " + u.lastError) + "\n";
    t->SetText(s.empty() ? "No ad unit used yet" : s);
  }
  bool MediationOpen() const { return mediationOpen_; }
  const std::vector<AdUnitStatus>& Units() const { return units_; }

  Script& ScriptRef() { return script_; }
  const Counters& StatsRef() const { return stats_; }

 private:
  // Moves one countdown on by a frame and tells whether it has run out. Headless runs count
  // frames, so results do not depend on machine speed: a count of 3 ends on the third call, and 0
  // or 1 on the first. Windowed runs use unscaled time, so a game paused through its time scale
  // still gets its adverts.
  bool Elapsed(Engine& e, int& frames, float& seconds) {
    if (e.Config().headless) return --frames <= 0;
    seconds -= e.UnscaledDeltaTime();
    return seconds <= 0;
  }

  void AdvanceInit(Engine& e) {
    if (!initializing_ || !Elapsed(e, initFrames_, initSeconds_)) return;
    initializing_ = false;
    // Set before the callbacks are delivered, so IsInitialized() is already true inside them.
    initialized_ = true;
    for (auto& cb : pendingInit_) events_.push_back({Ev::Initialized, nullptr, "", std::move(cb)});
    pendingInit_.clear();
  }

  // Rebuilds the list from the loads still waiting; finished and abandoned ones fall out because
  // they are not copied to still.
  void AdvanceLoads(Engine& e) {
    std::vector<std::shared_ptr<AdRecord>> still;
    for (auto& r : loading_) {
      if (!r->handleAlive || r->state != RecState::Loading) continue;  // nobody waits for it
      if (!Elapsed(e, r->framesLeft, r->secondsLeft)) {
        still.push_back(r);
        continue;
      }
      if (r->willFill) {
        // Changed before the event is delivered, so a handler may call Show() straight from
        // OnAdLoaded.
        r->state = RecState::Loaded;
        if (r->format == Format::Banner) {
          r->visible = true;
          if (Panels(e)) BuildBanner(e, *r);
        }
        Unit(*r).state = "loaded";
        events_.push_back({Ev::Loaded, r, "", {}});
      } else {
        r->state = RecState::FailedToLoad;
        Unit(*r).state = "failed";
        Unit(*r).lastError = r->loadError;
        events_.push_back({Ev::FailedToLoad, r, r->loadError, {}});
      }
    }
    loading_.swap(still);
  }

  // Runs the single open advert. One opened in this call starts counting on the next frame,
  // because OpenNext() zeroes its counters and nothing adds to them until then.
  void AdvancePresentation(Engine& e) {
    if (current_ && !e.Config().headless && e.Input().keysDown.count("escape")) current_->closeRequested = true;
    if (!current_) {
      OpenNext(e);
      return;
    }
    AdRecord& r = *current_;
    r.openFrames++;
    r.openSeconds += e.UnscaledDeltaTime();
    bool headless = e.Config().headless;
    // A close request takes effect before the reward test below, so closing on the very frame the
    // video would finish earns nothing.
    bool close = r.closeRequested;
    if (r.format == Format::Interstitial) {
      // In the window only the close button ends an interstitial.
      if (headless && r.openFrames >= r.showFrames) close = true;
    } else if (r.rewardPaid) {
      // With showFrames 3 and no early close, an advert opened in frame 10 pays its reward in
      // frame 13 and closes in frame 14.
      close = true;  // the player closes the finished video one frame after the reward
    } else if (headless && r.closeAfterFrames >= 0 && r.openFrames >= r.closeAfterFrames) {
      // Tested ahead of the reward, so when closeAfterFrames equals showFrames the advert closes
      // unpaid.
      close = true;
    } else if (!close && (headless ? r.openFrames >= r.showFrames : r.openSeconds >= r.showSeconds)) {
      // Also guards against a second payment: once it is set, the branch above is taken instead.
      r.rewardPaid = true;
      ++stats_.rewardsEarned;
      events_.push_back({Ev::Reward, current_, "", {}});
    }
    if (Text* t = countdown_.Get()) {
      // Headless frames are turned into seconds at 60 per second: 120 frames to show with 30 gone
      // leaves 1.5, displayed as 2.
      float left = headless ? (r.showFrames - r.openFrames) * (1.0f / 60.0f) : r.showSeconds - r.openSeconds;
      t->SetText(r.rewardPaid ? "Reward earned"
                              : "Reward in " + rc::Format::FromInt(static_cast<int>(std::ceil(std::max(0.0f, left)))));
    }
    if (close) {
      if (GameObject* p = panel_.Get()) e.Destroy(p, 0);
      panel_.Reset();
      // An interstitial opened next does not set countdown_, so the old label must be let go here.
      countdown_.Reset();
      r.state = RecState::Shown;
      Unit(r).state = "shown";
      // The event shares ownership of the record, which keeps it alive until its handler has run
      // even though current_ is released next.
      events_.push_back({Ev::Closed, current_, "", {}});
      current_.reset();
      // The next advert opens in the same frame, so the game never runs a frame between two
      // adverts with its time scale back at 1.
      OpenNext(e);
    }
  }

  // Takes the oldest queued advert, or does nothing if none waits. The caller must have cleared
  // current_ first, since it is overwritten here.
  void OpenNext(Engine& e) {
    if (presentQueue_.empty()) return;
    current_ = presentQueue_.front();
    presentQueue_.pop_front();
    current_->state = RecState::Showing;
    current_->openFrames = 0;
    current_->openSeconds = 0;
    // Counts adverts that really opened, while shows counts the calls to Show(), including failed
    // ones.
    ++stats_.opened[static_cast<int>(current_->format)];
    Unit(*current_).state = "showing";
    events_.push_back({Ev::Opening, current_, "", {}});
    if (Panels(e)) BuildFullScreen(e, *current_);
  }

  // Windowed runs always build panels; headless runs do so only when the script asks for them.
  bool Panels(const Engine& e) const { return !e.Config().headless || script_.panels; }

  void BuildBanner(Engine& e, AdRecord& r) {
    // Banner sizes are in density-independent points; the layout is 1080 pixels wide, three
    // pixels to the point on a 360-point phone.
    GameObject* root = services::MakePanelCanvas(e, "AdBanner", 0);
    // Anchor and pivot share the same edge, so the strip extends inwards from it. A 320 by 50
    // banner becomes 960 by 150 layout pixels.
    bool top = r.position == AdPosition::Top;
    GameObject* strip = services::MakeRect(e, root, "AdBannerStrip", {0.5f, top ? 1.0f : 0.0f},
                                           {0.5f, top ? 1.0f : 0.0f}, {r.size.width * 3.0f, r.size.height * 3.0f},
                                           {0.98f, 0.8f, 0.25f, 1});
    strip->GetComponent<RectTransform>()->pivot = {0.5f, top ? 1.0f : 0.0f};
    services::MakeLabel(e, strip, IsTestUnit(r.adUnit) ? "Test advert" : "Advert", 48, {0.1f, 0.1f, 0.15f, 1});
    r.panel = root->SelfRef();
  }

  void BuildFullScreen(Engine& e, AdRecord& r) {
    bool rewarded = r.format == Format::Rewarded;
    GameObject* root = services::MakePanelCanvas(e, "AdPanel", 10);
    GameObject* back = services::MakeRect(e, root, "AdBackground", {0, 0}, {1, 1}, {0, 0}, {0.07f, 0.07f, 0.11f, 1});
    GameObject* card = services::MakeRect(e, back, "AdCard", {0.1f, 0.3f}, {0.9f, 0.7f}, {0, 0},
                                          rewarded ? Color{0.2f, 0.6f, 0.35f, 1} : Color{0.25f, 0.4f, 0.85f, 1});
    std::string title = rewarded ? "Rewarded video" : "Advert";
    if (IsTestUnit(r.adUnit)) title = "Test " + std::string(rewarded ? "rewarded video" : "advert");
    services::MakeLabel(e, card, title, 80);
    // An interstitial gets no countdown label, and AdvancePresentation() then skips the text
    // update.
    if (rewarded) {
      GameObject* clock = services::MakeRect(e, back, "AdCountdown", {0.2f, 0.72f}, {0.8f, 0.8f}, {0, 0}, {0, 0, 0, 0});
      countdown_ = services::MakeLabel(e, clock, "", 64)->SelfRef<Text>();
    }
    // The click only sets a flag, so the panel is not destroyed from inside its own button's
    // handler.
    services::MakeButton(e, back, "AdCloseButton", "X", {0.84f, 0.92f}, {0.97f, 0.98f}, {0.75f, 0.2f, 0.2f, 1},
                         [this] { CloseOpen(); });
    panel_ = root->SelfRef();
  }

  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  static bool IsTestUnit(const std::string& unit) { return unit.rfind("rubble-test/", 0) == 0; }

  void Deliver() {
    // Handlers may queue more events (a closed advert starts a load); those wait for the next
    // frame, so one frame can never loop on itself.
    std::vector<Event> batch;
    // The batch owns its records, so a handler may destroy its own advert handle while it runs.
    batch.swap(events_);
    for (auto& ev : batch) {
      ++stats_.callbacksDelivered;
      // Must be dealt with before ev.rec is dereferenced below, since it is null for this kind.
      if (ev.kind == Ev::Initialized) {
        Log({{"event", EvName(ev.kind)}});
        if (ev.init) ev.init(InitStatus{true});
        continue;
      }
      AdRecord& r = *ev.rec;
      nlohmann::json line = Line(EvName(ev.kind), r);
      if (!ev.error.empty()) line["error"] = ev.error;
      if (ev.kind == Ev::Reward) line["reward"] = {{"type", "reward"}, {"amount", 1}};
      if (ev.kind == Ev::FailedToShow) Unit(r).lastError = ev.error;
      Log(line);
      switch (ev.kind) {
        case Ev::Loaded:
          // Load results are pointless once the handle is gone. The presentation events below skip
          // this check, so a game that dropped its handle during the advert still learns that it
          // closed or paid out.
          if (r.handleAlive && r.onLoaded) r.onLoaded();
          break;
        case Ev::FailedToLoad:
          if (r.handleAlive && r.onFailedToLoad) r.onFailedToLoad(ev.error);
          break;
        case Ev::Opening:
          if (r.onOpening) r.onOpening();
          break;
        case Ev::Closed:
          if (r.onClosed) r.onClosed();
          break;
        case Ev::FailedToShow:
          if (r.onFailedToShow) r.onFailedToShow(ev.error);
          break;
        case Ev::Reward:
          if (r.onReward) r.onReward(Reward{});
          break;
        case Ev::Initialized: break;
      }
    }
  }

  // Returns an empty string for a usable unit, otherwise the error text. A test unit must match
  // the format but may be for either platform: "rubble-test/ios/banner" passes for a banner and
  // fails for a rewarded advert.
  static std::string CheckUnit(Format f, const std::string& unit) {
    const std::string test = "rubble-test/";
    if (unit.rfind(test, 0) == 0) {
      for (Platform p : {Platform::Android, Platform::IOS})
        if (unit == TestAdUnitId(f, p)) return "";
      return "test ad unit \"" + unit + "\" is not a " + FormatName(f) + " unit";
    }
    // The prefix is 11 characters long, so at least one more must follow it.
    if (unit.rfind("rubble-ads/", 0) == 0 && unit.size() > 11) return "";
    return "unknown ad unit \"" + unit + "\"";
  }

  nlohmann::json Line(const char* event, const AdRecord& r) const {
    return {{"event", event}, {"format", FormatName(r.format)}, {"adUnit", r.adUnit}, {"ad", r.id}};
  }

  // Takes the line by value because it adds the frame and time, which are available only while the
  // engine is set.
  void Log(nlohmann::json line) {
    if (engine_) {
      line["frame"] = engine_->FrameCount();
      line["realTime"] = engine_->UnscaledNow();
    }
    log_.Write(line);
  }

  // Finds the row for this unit and format, adding it on first use. The reference points into a
  // vector that may move when a row is added, so use it at once and do not keep it across another
  // call.
  AdUnitStatus& Unit(const AdRecord& r) {
    for (auto& u : units_)
      if (u.adUnitId == r.adUnit && u.format == r.format) return u;
    units_.push_back({r.adUnit, r.format, "new", 0, 0, ""});
    return units_.back();
  }

  Engine* engine_ = nullptr;
  services::JsonlLog log_;
  Script script_;
  Counters stats_;

  bool initialized_ = false, initializing_ = false;
  int initFrames_ = 0;
  float initSeconds_ = 0;
  std::vector<std::function<void(const InitStatus&)>> pendingInit_;

  // Starts at 1; records created without a service keep id 0.
  uint64_t nextId_ = 1;
  std::vector<std::shared_ptr<AdRecord>> loading_;
  std::deque<std::shared_ptr<AdRecord>> presentQueue_;
  std::shared_ptr<AdRecord> current_;
  Ref<GameObject> panel_;
  Ref<Text> countdown_;
  std::vector<std::weak_ptr<AdRecord>> banners_;
  std::vector<Event> events_;

  std::vector<AdUnitStatus> units_;
  bool mediationOpen_ = false;
  Ref<GameObject> mediationPanel_;
  Ref<Text> mediationText_;
};

RC_ENGINE_MODULE(AdsService)

AdsService* Service() { return Engine::HasCurrent() ? Engine::Current().Module<AdsService>() : nullptr; }

}  // namespace

// ---------------------------------------------------------------- free functions

const char* FormatName(Format f) {
  switch (f) {
    case Format::Banner: return "banner";
    case Format::Interstitial: return "interstitial";
    case Format::Rewarded: return "rewarded";
  }
  return "?";
}

const char* PlatformName(Platform p) { return p == Platform::IOS ? "ios" : "android"; }

// Builds names such as "rubble-test/android/banner". CheckUnit() compares against these exact
// strings, so changing the pattern changes which units are accepted.
std::string TestAdUnitId(Format f, Platform p) {
  return std::string("rubble-test/") + PlatformName(p) + "/" + FormatName(f);
}

std::string TestAppId(Platform p) { return std::string("rubble-test/") + PlatformName(p) + "/app"; }

void Initialize(std::function<void(const InitStatus&)> onComplete) {
  // Without an engine the callback is discarded and never called.
  if (auto* s = Service()) s->Initialize(std::move(onComplete));
}

bool IsInitialized() {
  auto* s = Service();
  return s && s->Initialized();
}

AdRequest& AdRequest::AddExtra(std::string key, std::string value) {
  // Holds one pair: a second call replaces the first.
  extra_ = std::make_pair(std::move(key), std::move(value));
  return *this;
}

// ---------------------------------------------------------------- banner

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position) {
  if (auto* s = Service()) {
    rec_ = s->Make(Format::Banner, std::move(adUnitId));
  } else {
    // With no engine the handle gets a record of its own, so getters and handler setters still
    // work while loads do nothing.
    rec_ = std::make_shared<AdRecord>();
    rec_->adUnit = std::move(adUnitId);
  }
  rec_->size = size;
  rec_->position = position;
}

BannerView::~BannerView() {
  if (auto* s = Service()) s->Drop(rec_);
  // Repeated here for the case without a service, where Drop() is not called.
  rec_->handleAlive = false;
}

void BannerView::LoadAd(const AdRequest& request) {
  if (auto* s = Service()) s->Load(rec_, request);
}
bool BannerView::IsLoaded() const { return rec_->state == RecState::Loaded; }
bool BannerView::IsVisible() const { return rec_->visible; }
const std::string& BannerView::AdUnitId() const { return rec_->adUnit; }
AdSize BannerView::Size() const { return rec_->size; }
AdPosition BannerView::Position() const { return rec_->position; }
void BannerView::OnAdLoaded(std::function<void()> h) { rec_->onLoaded = std::move(h); }
void BannerView::OnAdFailedToLoad(std::function<void(const std::string&)> h) { rec_->onFailedToLoad = std::move(h); }

// ---------------------------------------------------------------- full-screen adverts

FullScreenAd::FullScreenAd(Format format, std::string adUnitId) {
  if (auto* s = Service()) {
    rec_ = s->Make(format, std::move(adUnitId));
  } else {
    rec_ = std::make_shared<AdRecord>();
    rec_->format = format;
    rec_->adUnit = std::move(adUnitId);
  }
}

FullScreenAd::~FullScreenAd() {
  if (auto* s = Service()) s->Drop(rec_);
  rec_->handleAlive = false;
}

void FullScreenAd::LoadAd(const AdRequest& request) {
  if (auto* s = Service()) s->Load(rec_, request);
}
// Turns false as soon as Show() accepts the advert, before it is on screen.
bool FullScreenAd::IsLoaded() const { return rec_->state == RecState::Loaded; }
void FullScreenAd::Show() {
  if (auto* s = Service()) s->Show(rec_);
}
const std::string& FullScreenAd::AdUnitId() const { return rec_->adUnit; }
Format FullScreenAd::AdFormat() const { return rec_->format; }
void FullScreenAd::OnAdLoaded(std::function<void()> h) { rec_->onLoaded = std::move(h); }
void FullScreenAd::OnAdFailedToLoad(std::function<void(const std::string&)> h) { rec_->onFailedToLoad = std::move(h); }
void FullScreenAd::OnAdOpening(std::function<void()> h) { rec_->onOpening = std::move(h); }
void FullScreenAd::OnAdClosed(std::function<void()> h) { rec_->onClosed = std::move(h); }
void FullScreenAd::OnAdFailedToShow(std::function<void(const std::string&)> h) { rec_->onFailedToShow = std::move(h); }

InterstitialAd::InterstitialAd(std::string adUnitId) : FullScreenAd(Format::Interstitial, std::move(adUnitId)) {}
RewardedAd::RewardedAd(std::string adUnitId) : FullScreenAd(Format::Rewarded, std::move(adUnitId)) {}
void RewardedAd::OnUserEarnedReward(std::function<void(const Reward&)> h) { rec_->onReward = std::move(h); }

// ---------------------------------------------------------------- mediation, scripting

void OpenMediationTestScreen() {
  if (auto* s = Service()) s->OpenMediation();
}
void CloseMediationTestScreen() {
  if (auto* s = Service()) s->CloseMediation();
}
bool MediationTestScreenOpen() {
  auto* s = Service();
  return s && s->MediationOpen();
}
std::vector<AdUnitStatus> MediationTestListing() {
  auto* s = Service();
  // Returns a copy, so later loads and shows do not alter the caller's rows.
  return s ? s->Units() : std::vector<AdUnitStatus>{};
}

Script& Scripted() {
  static Script detached;  // no engine: a harmless place for writes
  auto* s = Service();
  return s ? s->ScriptRef() : detached;
}

const Counters& Stats() {
  static const Counters none;
  auto* s = Service();
  return s ? s->StatsRef() : none;
}

bool FullScreenAdOpen() {
  auto* s = Service();
  // True from the moment an advert opens until it closes; one that is merely queued does not
  // count.
  return s && s->FullScreenOpen();
}

bool BannerVisible() {
  auto* s = Service();
  return s && s->AnyBannerVisible();
}

void CloseOpenAd() {
  // Takes effect at the next pre-update and does nothing if no advert is open. A rewarded advert
  // closed this way before its reward pays none.
  if (auto* s = Service()) s->CloseOpen();
}

}  // namespace rc::Ads
