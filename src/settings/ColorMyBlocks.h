#pragma once
// Paints the pieces of a broken building block with the colour the breaking section handed
// over. The colour is written by the spawner between the copy and its first frame, so the
// painting waits for Start.
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class ColorMyBlocks : public Component {
  RC_COMPONENT_CLASS(ColorMyBlocks)
 public:
  /// Colour given to every piece (RGBA, 0 to 1).
  Color PassedColor{1, 1, 1, 1};
  /// The pieces; each gets its own copy of its mesh renderer's material.
  std::vector<Ref<GameObject>> BitBlocks;

  void Start() override;
  static void Describe(ClassBuilder<ColorMyBlocks>& c);
};

}  // namespace rc
