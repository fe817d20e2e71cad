/*
 * Keeps the fill share of a UI picture within 0 to 1 and lists its fields and that setter by name
 * for the component registry.
 */
#include "platform/ui/image.h"

#include <cmath>

namespace rc {

// NaN needs its own test, because it fails both comparisons and would otherwise be stored.
void Image::SetFillAmount(float f) { fillAmount = std::isnan(f) ? 0.0f : f < 0 ? 0.0f : f > 1 ? 1.0f : f; }

void Image::Describe(ClassBuilder<Image>& c) {
  c.Field("sprite", &Image::sprite)
      .Field("color", &Image::color)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("raycastTarget", &Image::raycastTarget);
  c.Method("SetFillAmount", &Image::SetFillAmount);
}

RC_COMPONENT(Image)

}  // namespace rc
