#pragma once
// Capture-mode switches shared by the whole game, set by the capture menu (CPIManager) and read
// wherever a level is built or played. A UAGlobals component placed in a scene publishes the
// plain white of that scene every frame, so the white can be tuned live and every renderer
// that shares the material follows.
#include "platform/assets.h"
#include "platform/registry.h"

namespace rc {

class UAGlobals : public Component {
  RC_COMPONENT_CLASS(UAGlobals)
 public:
  static inline bool AllWhiteBuildings = false;
  static inline bool AllWhiteRoads = false;
  /// The plain colour capture mode paints buildings with.
  static inline Color AllWhiteColorGlobal{0, 0, 0, 0};
  static inline bool CPIMode = false;
  static inline bool AvatarMaskMode = false;
  static inline bool RapidFireMode = false;
  /// The camera shakes even though capture mode otherwise keeps it still.
  static inline bool UACamShakeOff = false;

  /// Colour given to the white material (and to broken building bits in the all-white look).
  Color AllWhiteColor{1, 1, 1, 1};
  /// The shared white material that the SwitchMaterial components also reference.
  MaterialRef AllWhiteMaterial;

  void Update() override;

  static void Describe(ClassBuilder<UAGlobals>& c) {
    c.Field("AllWhiteColor", &UAGlobals::AllWhiteColor).Field("AllWhiteMaterial", &UAGlobals::AllWhiteMaterial);
    c.Static("AllWhiteBuildings", &AllWhiteBuildings)
        .Static("AllWhiteRoads", &AllWhiteRoads)
        .Static("AllWhiteColorGlobal", &AllWhiteColorGlobal)
        .Static("CPIMode", &CPIMode)
        .Static("AvatarMaskMode", &AvatarMaskMode)
        .Static("RapidFireMode", &RapidFireMode)
        .Static("UACamShakeOff", &UACamShakeOff);
  }
};

}  // namespace rc
