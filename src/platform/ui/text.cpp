/*
 * Binds each public setting of a label to a field name and registers the component; UiModule does
 * the measuring and drawing from these values.
 */
#include "platform/ui/text.h"

namespace rc {

// The cached bitmap and best-fit size stay unlisted, since UiModule::DrawText derives them again
// whenever the text or its render request changes.
void Text::Describe(ClassBuilder<Text>& c) {
  c.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("color", &Text::color)
      .Field("alignment", &Text::alignment)
      .Field("wrap", &Text::wrap)
      .Field("bestFit", &Text::bestFit)
      .Field("minSize", &Text::minSize)
      .Field("maxSize", &Text::maxSize)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("bold", &Text::bold)
      .Field("outlineWidth", &Text::outlineWidth)
      .Field("outlineColor", &Text::outlineColor)
      .Field("raycastTarget", &Text::raycastTarget);
}

RC_COMPONENT(Text)

}  // namespace rc
