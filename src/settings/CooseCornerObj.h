#pragma once
// Shows one of two optional corner decorations, or none, drawn once per level and decorated
// object and remembered, so that replaying a level looks the same as the first time.
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class CooseCornerObj : public Component {
  RC_COMPONENT_CLASS(CooseCornerObj)
 public:
  /// Entry 0 and entry 1: the two decorations. The chosen one is activated; the other keeps
  /// whatever state the scene gave it.
  std::vector<Ref<GameObject>> ChooseObjs;
  /// The draw, 0 to 799.
  int WildNumber = 0;

  void Start() override;
  static void Describe(ClassBuilder<CooseCornerObj>& c);

  /// "Level" + level + object name + "CornerSet": 1 once the draw is stored.
  static std::string CornerSetKey(int level, const std::string& objectName);
  /// "Level" + level + object name + "ChosenCorner": the stored draw.
  static std::string ChosenCornerKey(int level, const std::string& objectName);
  /// Which entry a draw shows: 0, 1, or -1 for none.
  static int EntryForDraw(int draw);

 private:
  void Show(size_t entry);
};

}  // namespace rc
