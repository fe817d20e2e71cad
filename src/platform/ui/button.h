#pragma once
// A pressable UI element. A press and a release over the same button is a click; the button
// stays selected after the press until a press lands somewhere else.
#include <functional>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class Image;

class Button : public Component {
  RC_COMPONENT_CLASS(Button)
 public:
  bool interactable = true;
  /// "ColorTint" (multiply the target's colour), "SpriteSwap" (show the pressed or disabled
  /// sprite) or "None".
  std::string transition = "ColorTint";
  /// The picture that shows the state; empty: the Image on the button's own object.
  Ref<Image> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  SpriteRef pressedSprite;
  SpriteRef disabledSprite;
  /// Methods called on a click, in order.
  std::vector<MethodBinding> onClick;

  void SetInteractable(bool on) { interactable = on; }
  /// Interactable itself, and no canvas group above says otherwise.
  bool IsInteractable() const;
  /// Held down by the pointer and the pointer still over it.
  bool IsPressed() const { return pressedLook_; }
  /// Code listeners, called after the bound methods.
  void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  /// Runs the click: bound methods, then listeners.
  void Click();

  static void Describe(ClassBuilder<Button>& c);

 private:
  friend class UiModule;
  std::vector<std::function<void()>> listeners_;
  bool pressedLook_ = false;
};

}  // namespace rc
