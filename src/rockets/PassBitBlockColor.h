#pragma once
// One floor or block of a building. When a rocket or a blast breaks it, it is replaced by loose
// block clusters and a heap of rubble in its own colour, loses its windows and switches off.
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class Collider;

class PassBitBlockColor : public Component {
  RC_COMPONENT_CLASS(PassBitBlockColor)
 public:
  /// The section's colour, handed to every piece it breaks into (RGBA, 0 to 1).
  Color BitBlockPassCol{1, 1, 1, 1};
  /// Block cluster copied at each spawn point; its root carries ColorMyBlocks.
  TemplateRef ExplodingBitBlocks;
  /// Each cluster takes one point's world position and rotation.
  std::vector<Ref<GameObject>> SpawnBitBlockPoints;
  /// The section's windows, removed when it breaks; entries may be empty.
  std::vector<Ref<GameObject>> WindowList;
  /// 1 once the section has broken.
  int DoThisOnce = 0;
  /// Rubble copied once when the section breaks; its root carries ColorMyBlocks.
  TemplateRef Rubble;
  Ref<GameObject> RubbleSpawnPoint;
  /// Set on the first frame when WindowList has an entry.
  bool HasWindows = false;

  void Start() override;
  /// Breaks the section; a rocket's touch and its own blast arrive in the same frame, so every
  /// call after the first does nothing.
  void ExplodeThisPart();

  static void Describe(ClassBuilder<PassBitBlockColor>& c);

 private:
  static std::vector<Collider*> NeighboursOf(GameObject& section);
};

}  // namespace rc
