#pragma once
// The end of the level's opening camera move: hands the camera over to the player.
#include <string_view>

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class CamANim : public Component {
  RC_COMPONENT_CLASS(CamANim)
 public:
  /// The main camera whose gameplay components are switched on.
  Ref<GameObject> TheCamera;

  /// Plays the opening move once the player has tapped to play.
  void Update() override;

  /// Switches on the camera's look-at, aim, shooting and shake components (in that order) and
  /// stops the animation controller on this object, so it no longer moves the camera.
  void UnlockTheControls();

  /// The animation controller state that moves the camera from the title view to play.
  static constexpr std::string_view kOpeningState = "Opening";

  static void Describe(ClassBuilder<CamANim>& c) {
    c.Field("TheCamera", &CamANim::TheCamera);
    c.Method("UnlockTheControls", &CamANim::UnlockTheControls);
  }

 private:
  bool openingPlayed_ = false;
};

}  // namespace rc
