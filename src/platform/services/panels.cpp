/*
 * Builds service panels out of engine objects: a helper creates an object, attaches its components
 * and hands back a raw pointer for the next step. A panel starts from the canvas root, and
 * rectangles are then nested under it. A button is itself such a rectangle, with a click listener
 * and a label laid over it.
 */
#include "platform/services/panels.h"

#include "platform/engine.h"
#include "platform/ui.h"

namespace rc::services {

GameObject* MakePanelCanvas(Engine& e, const std::string& name, int sortingOrderOffset) {
  GameObject* root = e.CreateObject(name);
  auto* canvas = root->AddComponent<Canvas>();
  // The offset orders service panels among themselves: 40 gives 30040, while -10 gives 29990.
  canvas->sortingOrder = kPanelSortingOrder + sortingOrderOffset;
  e.KeepOnLoad(root);
  return root;
}

GameObject* MakeRect(Engine& e, GameObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax,
                     Vec2 sizeDelta, Color color) {
  GameObject* o = e.CreateObject(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->sizeDelta = sizeDelta;
  auto* img = o->AddComponent<Image>();
  img->color = color;
  img->raycastTarget = true;
  return o;
}

Text* MakeLabel(Engine& e, GameObject* parent, const std::string& text, int fontSize, Color color) {
  GameObject* o = e.CreateObject(parent->Name() + "Label", parent);
  auto* rt = o->AddComponent<RectTransform>();
  // Corner-to-corner anchors with no extra size make the label follow its parent's rectangle.
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->bold = true;
  return t;
}

GameObject* MakeButton(Engine& e, GameObject* parent, const std::string& name, const std::string& caption,
                       Vec2 anchorMin, Vec2 anchorMax, Color color, std::function<void()> onClick) {
  GameObject* o = MakeRect(e, parent, name, anchorMin, anchorMax, {0, 0}, color);
  auto* b = o->AddComponent<Button>();
  b->AddListener(std::move(onClick));
  MakeLabel(e, o, caption, 56);
  return o;
}

}  // namespace rc::services
