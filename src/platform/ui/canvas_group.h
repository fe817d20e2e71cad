#pragma once
#include "platform/registry.h"

namespace rc {

/// Fades, locks or lets clicks through a whole branch of the UI. Nested groups multiply their
/// alpha and combine their switches (any group that says no wins).
class CanvasGroup : public Component {
  RC_COMPONENT_CLASS(CanvasGroup)
 public:
  /// 0 (invisible) to 1, multiplied into every element below.
  float alpha = 1;
  /// false: buttons below cannot be pressed (they still block the pointer).
  bool interactable = true;
  /// false: elements below are invisible to the pointer (touches go through them).
  bool blocksRaycasts = true;

  void SetAlpha(float a) { alpha = a; }
  float Alpha() const { return alpha; }

  static void Describe(ClassBuilder<CanvasGroup>& c);
};

/// Whether the groups above `obj` (and on it) let its buttons be pressed.
bool GroupsAllowInteraction(const GameObject& obj);

}  // namespace rc
