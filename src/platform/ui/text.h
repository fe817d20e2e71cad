#pragma once
// A UI label. The text is drawn with a chain of fonts, so one label may mix any of the game's
// seven languages.
#include <memory>
#include <string>

#include "platform/math.h"
#include "platform/registry.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/font_set.h"

namespace rc {

class Text : public Component {
  RC_COMPONENT_CLASS(Text)
 public:
  /// UTF-8; "\n" starts a new line.
  std::string text;
  /// Reference pixels (the size of the em square on the 1080 x 1920 layout).
  int fontSize = 40;
  Color color{1, 1, 1, 1};
  /// "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
  /// "LowerLeft", "LowerCenter" or "LowerRight".
  std::string alignment = "MiddleCenter";
  /// Break lines that are wider than the element.
  bool wrap = true;
  /// Shrink (or grow) the text to the largest size between minSize and maxSize that fits.
  bool bestFit = false;
  int minSize = 10;
  int maxSize = 80;
  /// Multiple of the font's natural line height.
  float lineSpacing = 1;
  bool bold = false;
  /// Border around every glyph in reference pixels (0: none), in `outlineColor`.
  float outlineWidth = 0;
  Color outlineColor{0, 0, 0, 1};
  /// Labels let touches through unless asked: a caption over the game must not stop play.
  bool raycastTarget = false;

  void SetText(std::string s) { text = std::move(s); }
  const std::string& GetText() const { return text; }
  void SetFontSize(int size) { fontSize = size; }
  int FontSize() const { return fontSize; }
  void SetColor(Color c) { color = c; }

  /// The font size in screen pixels used when the label was last drawn (after best fit).
  int RenderedPixelSize() const { return renderedSize_; }

  static void Describe(ClassBuilder<Text>& c);

 private:
  friend class UiModule;
  // What the bitmap shows and what the best fit was found for; compared field by field each
  // frame, so an unchanged label costs no allocation.
  std::shared_ptr<const ui::Bitmap> bitmap_;
  ui::TextRequest drawn_;  // with the text kept apart in drawnText_
  std::string drawnText_;
  struct FitFor {
    ui::TextRequest request;  // without the text, which is fitText_
    int minPixels = 0, maxPixels = 0;
    Vec2 box{0, 0};
    bool operator==(const FitFor&) const = default;
  } fitFor_;
  std::string fitText_;
  bool fitValid_ = false;
  int fitSize_ = 0;
  int renderedSize_ = 0;
};

}  // namespace rc
