#include "platform/ui/button.h"

#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"

namespace rc {

bool Button::IsInteractable() const { return interactable && GroupsAllowInteraction(Owner()); }

void Button::Click() {
  // A bound method may switch this button off or load another scene; copy what is needed
  // first so nothing is read from a component that went away.
  auto bindings = onClick;
  auto listeners = listeners_;
  for (const auto& b : bindings)
    if (b) b.Invoke();
  for (const auto& fn : listeners) fn();
}

void Button::Describe(ClassBuilder<Button>& c) {
  c.Field("interactable", &Button::interactable)
      .Field("transition", &Button::transition)
      .Field("targetGraphic", &Button::targetGraphic)
      .Field("normalColor", &Button::normalColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Field("pressedSprite", &Button::pressedSprite)
      .Field("disabledSprite", &Button::disabledSprite)
      .Field("onClick", &Button::onClick);
  c.Method("SetInteractable", &Button::SetInteractable);
}

RC_COMPONENT(Button)

}  // namespace rc
