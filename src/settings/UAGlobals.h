#pragma once
// Capture-mode switches shared by the whole game. The capture menu that sets them comes with
// the capture work; everything that reads them can already do so.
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
  static void Describe(ClassBuilder<UAGlobals>& c) {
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
