#pragma once
// The aim marker at rest. It sits where the next shot would land (on the probe ball, which the
// aim ray keeps on whatever lies under the aim), so the player sees the aim before touching the
// screen, and gives way to the cross-hair while aiming. When the aim comes to lie under the top
// panel while the finger is down, the panel fades until it moves out again: the aim is never
// lost behind it.
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class AimMarker : public Component {
  RC_COMPONENT_CLASS(AimMarker)
 public:
  /// After the aim ray has moved the probe ball this frame.
  static constexpr int ExecutionOrder = 10;

  /// The probe ball it follows; while that is out (the finger is down) the marker's look hides.
  Ref<GameObject> Probe;
  /// The marker's look.
  Ref<GameObject> Look;
  /// The panel that fades while the marker lies under it (needs a CanvasGroup).
  Ref<GameObject> TopPanel;
  /// World units above the probe's point, clear of the ground it lies on.
  float Lift = 0.15f;
  /// Screen pixels round the marker that count as under the panel.
  float PanelMarginPixels = 30;
  float PanelFadedAlpha = 0.2f;
  /// Alpha per real second the panel fades or comes back at.
  float PanelFadeSpeed = 6;

  void Update() override;
  static void Describe(ClassBuilder<AimMarker>& c);

  /// The aim lies under the top panel this frame, with the finger down.
  bool UnderPanel() const { return underPanel_; }

 private:
  bool underPanel_ = false;
};

}  // namespace rc
