// Local stand-ins for the event and progression analytics services.
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/analytics.h"
#include "platform/engine.h"
#include "platform/services/jsonl.h"
#if __has_include("rubble_build_settings.h")
#include "rubble_build_settings.h"
#endif

namespace rc {

namespace {

// The production key comes from the build settings (a header CMake writes into the build
// tree); it never lives in the sources.
#ifdef RUBBLE_ANALYTICS_KEY_DEFAULT
constexpr const char* kBuildKey = RUBBLE_ANALYTICS_KEY_DEFAULT;
#else
constexpr const char* kBuildKey = "";
#endif

// An event that arrives too early is still counted and written, marked beforeStart or
// beforeInitialize, so a wrong call order shows up in the log instead of losing the event.
class AnalyticsService final : public EngineModule {
 public:
  void OnEngineStart(Engine& e) override {
    engine_ = &e;
    events_.Open(e.Config().dataDir, "analytics.jsonl");
    progression_.Open(e.Config().dataDir, "progression.jsonl");
  }
  void OnEngineStop(Engine&) override {
    // Once the logs are closed and engine_ is null, a late event still raises its counter, but its
    // line is dropped and Stamp leaves the engine alone.
    events_.Close();
    progression_.Close();
    engine_ = nullptr;
  }

  void Start(const Analytics::StartConfig& cfg, std::string_view apiKey) {
    // The first configuration stays in force: a second call leaves verbose_ as it was and adds
    // only a start_ignored line.
    if (started_) {
      events_.Write(Stamp({{"event", "start_ignored"}, {"reason", "already started"}}));
      return;
    }
    started_ = true;
    // Both switches are needed, so a Verbose level with logging turned off echoes nothing to the
    // console; the file is written either way.
    verbose_ = cfg.Logging() && cfg.Level() == Analytics::LogLevel::Verbose;
    std::string key(apiKey);
    // Only a fingerprint of the key goes anywhere, and only a well-formed key gets one: a
    // wrongly pasted secret must not leave a trace that helps guess it.
    std::string keyText = key.empty()                       ? "not set"
                          : Analytics::IsWellFormedKey(key) ? services::Fingerprint(key)
                                                            : "malformed";
    events_.Write(Stamp({{"event", "start"},
                         {"crashReporting", cfg.CrashReporting()},
                         {"logging", cfg.Logging()},
                         {"logLevel", Analytics::LogLevelName(cfg.Level())},
                         {"messaging", cfg.Messaging()},
                         {"key", keyText}}));
    if (cfg.Logging()) std::cerr << "analytics: started, key " << keyText << "\n";
  }

  void LogEvent(std::string_view name) {
    ++eventCount_;
    nlohmann::json line{{"event", "event"}, {"name", std::string(name)}};
    if (!started_) line["beforeStart"] = true;
    events_.Write(Stamp(line));
    if (verbose_) std::cerr << "analytics: event \"" << name << "\"\n";
  }

  void ProgressionInit() {
    progressionInitialized_ = true;
    progression_.Write(Stamp({{"event", "initialize"}}));
  }

  void ProgressionEvent(Progression::Status st, std::string_view name) {
    ++progressionCount_;
    nlohmann::json line{{"event", "progression"}, {"status", Progression::StatusName(st)}, {"name", std::string(name)}};
    if (!progressionInitialized_) line["beforeInitialize"] = true;
    progression_.Write(Stamp(line));
  }

  // Public because the free functions of Analytics and Progression below read these directly.
  bool started_ = false, verbose_ = false, progressionInitialized_ = false;
  int eventCount_ = 0, progressionCount_ = 0;

 private:
  // Works on its own copy of the line and adds where in the run it happened. Without an engine the
  // two fields are left out and the line is otherwise unchanged.
  nlohmann::json Stamp(nlohmann::json line) const {
    if (engine_) {
      line["frame"] = engine_->FrameCount();
      line["scene"] = engine_->ActiveSceneName();
    }
    return line;
  }

  Engine* engine_ = nullptr;
  services::JsonlLog events_, progression_;
};

RC_ENGINE_MODULE(AnalyticsService)

AnalyticsService* Service() { return Engine::HasCurrent() ? Engine::Current().Module<AnalyticsService>() : nullptr; }

}  // namespace

namespace Analytics {

std::string ConfiguredApiKey() {
  // A variable that is set but empty is passed over, so it cannot blank out the key from the
  // build.
  if (const char* env = std::getenv("RUBBLE_ANALYTICS_KEY"); env && *env) return env;
  return kBuildKey;
}

// Exactly 20 characters, capital ASCII letters or digits only. A key pasted with its line break
// has 21 characters, fails here and is logged as "malformed".
bool IsWellFormedKey(std::string_view key) {
  if (key.size() != 20) return false;
  for (char c : key)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

const char* LogLevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Error: return "error";
    case LogLevel::Warning: return "warning";
    case LogLevel::Info: return "info";
    case LogLevel::Debug: return "debug";
    case LogLevel::Verbose: return "verbose";
  }
  // A level without a case lands here. Leaving out a default lets compilers that check switches
  // point at the missing one.
  return "?";
}

// With no current engine or no module the call does nothing, and so do the other calls below: an
// event logged then is not even counted.
void Start(const StartConfig& config, std::string_view apiKey) {
  if (auto* s = Service()) s->Start(config, apiKey);
}
bool Started() {
  auto* s = Service();
  return s && s->started_;
}
void LogEvent(std::string_view name) {
  if (auto* s = Service()) s->LogEvent(name);
}
// Includes events logged before Start. A result of 0 can also mean that there is no service to
// ask.
int EventCount() {
  auto* s = Service();
  return s ? s->eventCount_ : 0;
}

}  // namespace Analytics

namespace Progression {

const char* StatusName(Status s) {
  switch (s) {
    case Status::Start: return "start";
    case Status::Complete: return "complete";
    case Status::Fail: return "fail";
  }
  return "?";
}

void Initialize() {
  if (auto* s = Service()) s->ProgressionInit();
}
bool Initialized() {
  auto* s = Service();
  return s && s->progressionInitialized_;
}
void AddEvent(Status status, std::string_view progression) {
  if (auto* s = Service()) s->ProgressionEvent(status, progression);
}
// Separate from Analytics::EventCount: AddEvent raises only this counter, and LogEvent only the
// other one.
int EventCount() {
  auto* s = Service();
  return s ? s->progressionCount_ : 0;
}

}  // namespace Progression

}  // namespace rc
