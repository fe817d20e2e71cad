#pragma once
// Starts the event-analytics service on its first frame. The progression service is started
// by the boot scene instead, through rc::Progression::Initialize() (platform/analytics.h),
// once per run before any level sends its events.
#include <string>

#include "platform/analytics.h"
#include "platform/object.h"
#include "platform/registry.h"

class AnalyticsInit : public rc::Component {
  RC_COMPONENT_CLASS(AnalyticsInit)

 public:
  /// The service key: the build setting, or RUBBLE_ANALYTICS_KEY from the environment. It is
  /// deliberately not a scene field, so no scene or template file can carry a key in the clear.
  std::string ANALYTICS_API_KEY_ANDROID = rc::Analytics::ConfiguredApiKey();

  void Start() override;

  static void Describe(rc::ClassBuilder<AnalyticsInit>& c);
};
