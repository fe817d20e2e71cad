#pragma once
// The sky of the scene: one of a list of sky materials, rotating as the player wins levels
// (main mode, "ProgressColor") or clears waves (survival mode, "WaveColor"). The camera
// background and the fog take the sky's lower colour so the horizon has no seam.
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class ColorManager : public Component {
  RC_COMPONENT_CLASS(ColorManager)
 public:
  /// The sky object; its mesh renderer gets the chosen material.
  Ref<GameObject> TheSKy;
  /// Sky materials by stored index; entry 0 is never shown.
  std::vector<MaterialRef> SkyMaterials;
  /// The main camera; its background follows the sky.
  Ref<GameObject> NormalCam;
  /// The sky's lower colour, published for the rocket camera.
  Color RocketCamCol{1, 1, 1, 1};

  void Start() override;
  /// Shows the sky of the stored "WaveColor"; survival calls it right after advancing it.
  void NewWaveColor();

  static void Describe(ClassBuilder<ColorManager>& c);

 private:
  void ApplySky(int index, const char* key);
};

}  // namespace rc
