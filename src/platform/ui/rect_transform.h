#pragma once
// The placement of a UI element inside its parent's rectangle.
#include "platform/math.h"
#include "platform/registry.h"

namespace rc {

/// An axis-aligned rectangle, origin bottom left, y up.
struct UiRect {
  Vec2 min{0, 0}, max{0, 0};
  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

/// Anchors are fractions of the parent's rectangle (0,0 bottom left; 1,1 top right). With both
/// anchors at one point the element has the fixed size `sizeDelta`; with anchors apart it
/// stretches with the parent and `sizeDelta` is what it adds to the anchored span. The pivot
/// (a fraction of the element's own rectangle) sits at the anchors' reference point plus
/// `anchoredPosition`. Lengths are in the canvas's reference pixels.
///
/// The object's local position (x, y) is added to `anchoredPosition` and its local scale
/// (x, y) scales the rectangle about the pivot, so animations of a panel's position or a
/// button's scale move and grow the UI as they would a 3D object. An object under a canvas
/// without a RectTransform fills its parent.
class RectTransform : public Component {
  RC_COMPONENT_CLASS(RectTransform)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  /// Reference pixels from the anchors' reference point to the pivot.
  Vec2 anchoredPosition{0, 0};
  /// Reference pixels added to the anchored span (the whole size when the anchors meet).
  Vec2 sizeDelta{100, 100};

  /// This element's rectangle inside `parent` (both in reference pixels), before the
  /// object's own offset and scale.
  UiRect RectIn(const UiRect& parent) const;

  static void Describe(ClassBuilder<RectTransform>& c);
};

/// The rectangle of `obj` inside `parent`, with the object's local position and scale applied.
UiRect LayoutRect(const GameObject& obj, const UiRect& parent);

}  // namespace rc
