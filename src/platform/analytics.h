#pragma once
// The two analytics services, as local stand-ins that write what they receive to JSON lines in
// the data directory: named events to DATA_DIR/analytics.jsonl, progression events to
// DATA_DIR/progression.jsonl. Sending is fire-and-forget: nothing is read back.
//
// The event service's API key is a build setting (RUBBLE_ANALYTICS_KEY_DEFAULT), overridden at
// run time by the environment variable RUBBLE_ANALYTICS_KEY. It is never written anywhere in
// the clear; logs carry at most its fingerprint.
#include <string>
#include <string_view>

namespace rc::Analytics {

enum class LogLevel { Error, Warning, Info, Debug, Verbose };

/// How the event service starts; everything is off until switched on.
class StartConfig {
 public:
  StartConfig& SetCrashReporting(bool on) {
    crashReporting_ = on;
    return *this;
  }
  StartConfig& SetLogging(bool on) {
    logging_ = on;
    return *this;
  }
  StartConfig& SetLogLevel(LogLevel level) {
    logLevel_ = level;
    return *this;
  }
  StartConfig& SetMessaging(bool on) {
    messaging_ = on;
    return *this;
  }
  bool CrashReporting() const { return crashReporting_; }
  bool Logging() const { return logging_; }
  LogLevel Level() const { return logLevel_; }
  bool Messaging() const { return messaging_; }

 private:
  bool crashReporting_ = false, logging_ = false, messaging_ = false;
  LogLevel logLevel_ = LogLevel::Error;
};

/// The key the game starts the service with: RUBBLE_ANALYTICS_KEY from the environment if set
/// and not empty, else the build setting, else "".
std::string ConfiguredApiKey();
/// A key has the service's form: 20 characters, upper-case letters and digits.
bool IsWellFormedKey(std::string_view key);

/// Starts the event service. A missing or malformed key still records locally, and the log
/// says "not set" or "malformed" instead of a fingerprint. A second start is ignored.
void Start(const StartConfig& config, std::string_view apiKey);
bool Started();
/// Records a named event without parameters. Events sent before Start are recorded too and
/// marked as such.
void LogEvent(std::string_view name);
/// Events recorded in this run, for tests.
int EventCount();

const char* LogLevelName(LogLevel level);

}  // namespace rc::Analytics

namespace rc::Progression {

enum class Status { Start, Complete, Fail };

/// "start", "complete" or "fail".
const char* StatusName(Status status);

/// Starts the progression service; called once from the boot scene. The service's own keys
/// are its configuration, not the caller's.
void Initialize();
bool Initialized();
/// Records a progression event for one named step, such as "Level 12".
void AddEvent(Status status, std::string_view progression);
/// Events recorded in this run, for tests.
int EventCount();

}  // namespace rc::Progression
