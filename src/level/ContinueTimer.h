#pragma once
// On a continue panel: when its countdown runs out the chance to continue is gone and the
// failure panel takes its place.
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class ContinueTimer : public Component {
  RC_COMPONENT_CLASS(ContinueTimer)
 public:
  Ref<GameObject> ThisPanel;
  Ref<GameObject> LosePanel;

  /// Animation event at the end of the countdown.
  void ContinueTimerOver();

  static void Describe(ClassBuilder<ContinueTimer>& c);
};

}  // namespace rc
