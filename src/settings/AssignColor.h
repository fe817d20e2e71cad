#pragma once
// Paints a set of objects with one fixed colour, or with the capture colour while the
// class-wide capture colour switch is on.
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class AssignColor : public Component {
  RC_COMPONENT_CLASS(AssignColor)
 public:
  /// Used while GameManager::CpiColor is set.
  Color CpiColor{1, 1, 1, 1};
  /// The everyday colour.
  Color ActualColor{1, 1, 1, 1};
  /// Objects painted; each gets its own copy of its mesh renderer's material.
  std::vector<Ref<GameObject>> AllChildren;

  void Start() override;
  static void Describe(ClassBuilder<AssignColor>& c);
};

}  // namespace rc
