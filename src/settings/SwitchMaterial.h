#pragma once
// Puts the capture look on one piece of the city when it is created: buildings and decorations
// take the shared white material in the all-white look (flat sprites and 2D extras are hidden
// instead), road pieces take it in both white looks. It acts once, so a level loaded after the
// capture menu changed the look shows the new one and a running level keeps its own.
#include <vector>

#include "platform/assets.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class MeshRenderer;

class SwitchMaterial : public Component {
  RC_COMPONENT_CLASS(SwitchMaterial)
 public:
  /// The white material to apply (the one the scene's UAGlobals tunes).
  MaterialRef AllWhiteMaterial;
  /// The object is a flat sprite: hide it instead of recolouring.
  bool JustHideSprite = false;
  /// The object is a road piece: it follows the white roads, not the white buildings.
  bool IsARoadBit = false;
  /// The renderer has several material slots; replace the first MultiAmount of them.
  bool Mulit = false;
  int MultiAmount = 6;
  /// Also deactivate the objects in Anythhing2D.
  bool Remove2D = false;
  std::vector<Ref<GameObject>> Anythhing2D;

  void OnCreate() override;

  static void Describe(ClassBuilder<SwitchMaterial>& c);

 private:
  MeshRenderer* Renderer();
  void WhitenSlots(MeshRenderer& r);
};

}  // namespace rc
