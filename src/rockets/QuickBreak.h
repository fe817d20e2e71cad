#pragma once
// A street prop that falls apart: its whole model goes and the pieces hidden under it drop
// free. The prop keeps its object (without body or solid collider), so later blasts pass it by.
#include <vector>

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class QuickBreak : public Component {
  RC_COMPONENT_CLASS(QuickBreak)
 public:
  /// The pieces: inactive children with kinematic bodies.
  std::vector<Ref<GameObject>> Bits;

  /// Removes the prop's body, its whole model (child 0) and its collider, and frees the pieces.
  void BreakDown();

  static void Describe(ClassBuilder<QuickBreak>& c);
};

}  // namespace rc
