#pragma once
// The root of a UI tree: maps the reference layout onto the screen.
#include "platform/math.h"
#include "platform/registry.h"

namespace rc {

/// Layouts are authored for a 1080 x 1920 portrait screen. By default the canvas matches the
/// screen's width (`matchWidthOrHeight` 0): on a taller phone the extra height goes to the
/// space between the top and bottom bars instead of shrinking the buttons, which is what a
/// portrait game with edge-anchored panels wants. 1 matches the height instead; values in
/// between blend the two scales geometrically. Canvases draw in `sortingOrder`, lowest first;
/// a canvas under another canvas is part of that canvas's tree.
class Canvas : public Component {
  RC_COMPONENT_CLASS(Canvas)
 public:
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;
  int sortingOrder = 0;

  /// Screen pixels per reference pixel on a screen of this size.
  float ScaleFactor(int screenWidth, int screenHeight) const;

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(ClassBuilder<Canvas>& c);
};

}  // namespace rc
