#include "ads/AnalyticsInit.h"

RC_COMPONENT(AnalyticsInit)

void AnalyticsInit::Describe(rc::ClassBuilder<AnalyticsInit>&) {}

void AnalyticsInit::Start() {
  // It rides on the ad controller's object; a copy that is being removed starts nothing.
  if (Owner().IsRemovalPending()) return;
  rc::Analytics::StartConfig config;
  config.SetCrashReporting(true).SetLogging(true).SetLogLevel(rc::Analytics::LogLevel::Verbose).SetMessaging(true);
  rc::Analytics::Start(config, ANALYTICS_API_KEY_ANDROID);
}
