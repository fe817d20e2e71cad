#pragma once
// A UI picture: a sprite or a plain colour, optionally filled part way like a bar or a clock.
#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/registry.h"
#include "platform/ui/draw_list.h"

namespace rc {

class Image : public Component {
  RC_COMPONENT_CLASS(Image)
 public:
  /// Empty: a plain rectangle of `color`.
  SpriteRef sprite;
  Color color{1, 1, 1, 1};
  /// "None" (the whole picture), "Horizontal", "Vertical" or "Radial".
  std::string fillMethod = "None";
  /// Share shown, 0 to 1.
  float fillAmount = 1;
  /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: where the sweep starts,
  /// 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  /// Keep the sprite's proportions inside the element, centred.
  bool preserveAspect = false;
  /// Stops touches (and counts as "pointer over the UI").
  bool raycastTarget = true;

  void SetSprite(SpriteRef s) { sprite = std::move(s); }
  const SpriteRef& GetSprite() const { return sprite; }
  void SetColor(Color c) { color = c; }
  /// Sets the share shown, clamped to 0..1 (a NaN counts as 0).
  void SetFillAmount(float f);
  float FillAmount() const { return fillAmount; }

  static void Describe(ClassBuilder<Image>& c);

 private:
  friend class UiModule;
  // The sprite's pixels, looked up again only when another sprite is shown (sprites are
  // immutable once loaded).
  SpriteRef drawnSprite_;
  std::shared_ptr<const ui::Bitmap> drawnBitmap_;
  // Radial fills are cut out of the sprite's pixels; remade when the share or sprite changes.
  std::shared_ptr<ui::Bitmap> radial_;
  struct RadialFor {
    uint64_t baseVersion = 0;
    int share = -1, origin = 0;
    bool clockwise = true;
    bool operator==(const RadialFor&) const = default;
  } radialFor_;
  // The shine band is drawn through the picture's own alpha.
  std::shared_ptr<ui::Bitmap> shine_;
};

}  // namespace rc
