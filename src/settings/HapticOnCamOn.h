#pragma once
// The haptic and camera-shake toggles of the settings panel. Each setting is an int in the
// preference store where 0 means on, so a fresh install has both on; the toggles show and flip
// it. Any stored value other than 0 or 1 is left alone: readers treat it as off.
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/registry.h"

class HapticOnCamOn : public rc::Component {
  RC_COMPONENT_CLASS(HapticOnCamOn)

 public:
  /// The haptic toggle; the UI image on it shows the state.
  rc::Ref<rc::GameObject> HapticButton;
  /// The camera-shake toggle; the UI image on it shows the state.
  rc::Ref<rc::GameObject> CamSHakeButton;
  /// Entry 0: the look while on (stored 0); entry 1: while off (stored 1).
  std::vector<rc::SpriteRef> Haptics;
  std::vector<rc::SpriteRef> CamShakes;

  void Start() override;
  /// Shows both stored settings on their buttons.
  void CheckSprites();
  /// Button: haptic feedback on <-> off.
  void SwitchHaptic();
  /// Button: camera shake on <-> off.
  void SwitchShakes();

  static void Describe(rc::ClassBuilder<HapticOnCamOn>& c);

 private:
  void Show(const rc::Ref<rc::GameObject>& button, const std::vector<rc::SpriteRef>& looks, int entry,
            const char* listName);
  void Toggle(std::string_view key, const rc::Ref<rc::GameObject>& button, const std::vector<rc::SpriteRef>& looks,
              const char* listName);
};
