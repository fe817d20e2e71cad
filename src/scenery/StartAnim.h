#pragma once
// A looping scenery animation (a car lapping a block) that starts part way through its loop
// and shows one of several car variants. The variant is drawn once per level number and
// object name and kept in the preference store, so a replayed level looks the same.
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class StartAnim : public Component {
  RC_COMPONENT_CLASS(StartAnim)
 public:
  /// Where in the loop the animation starts: 0 its start, 1 its end.
  float StartFrameTime = 0;
  /// Car variants; exactly one is shown.
  std::vector<Ref<GameObject>> WhichCar;

  void Start() override;

  /// "Progress" in decimal followed by the object's name: the start of both stored keys.
  std::string KeyPrefix() const;

  static void Describe(ClassBuilder<StartAnim>& c) {
    c.Field("StartFrameTime", &StartAnim::StartFrameTime).Field("WhichCar", &StartAnim::WhichCar);
  }

 private:
  void ShowCar(int index);
};

}  // namespace rc
