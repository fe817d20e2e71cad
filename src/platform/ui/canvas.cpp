/*
 * Computes the layout scale, and registers the canvas with the current engine's UiModule on enable
 * and removes it on disable. Without a current engine or that module, both hooks do nothing.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/ui/ui_module.h"

namespace rc {

// On a 1080 x 2400 screen with the default reference, sw is 1 and sh is 1.25: a match of 0 gives
// 1, 1 gives 1.25 and 0.5 gives about 1.118.
float Canvas::ScaleFactor(int screenWidth, int screenHeight) const {
  float ref_w = referenceResolution.x > 0 ? referenceResolution.x : 1080.0f;
  float ref_h = referenceResolution.y > 0 ? referenceResolution.y : 1920.0f;
  float sw = screenWidth / ref_w, sh = screenHeight / ref_h;
  float t = matchWidthOrHeight < 0 ? 0 : matchWidthOrHeight > 1 ? 1 : matchWidthOrHeight;
  // Blending in log space makes 0.5 the geometric mean, so neither axis is favoured.
  return std::exp2(std::log2(sw) * (1 - t) + std::log2(sh) * t);
}

void Canvas::OnEnable() {
  if (Engine::HasCurrent())
    if (auto* m = Engine::Current().Module<UiModule>()) m->AddCanvas(*this);
}

void Canvas::OnDisable() {
  if (Engine::HasCurrent())
    if (auto* m = Engine::Current().Module<UiModule>()) m->RemoveCanvas(*this);
}

void Canvas::Describe(ClassBuilder<Canvas>& c) {
  c.Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortingOrder", &Canvas::sortingOrder);
}

RC_COMPONENT(Canvas)

}  // namespace rc
