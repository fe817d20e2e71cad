#pragma once
// Keeps a static label's font size fitting the chosen language: translations run longer than
// the English the layouts were made for, and some scripts need the room of a smaller size.
#include <cstdint>
#include <string>

#include "platform/object.h"
#include "platform/registry.h"

class GetSize : public rc::Component {
  RC_COMPONENT_CLASS(GetSize)

 public:
  /// Font sizes in reference pixels.
  int32_t Regular = 50;
  int32_t SmallSize = 40;
  int32_t SmallSize2 = 40;
  /// The label is the play button's caption.
  bool PlayButton = false;
  /// The label belongs to the try-again panel.
  bool TryAgain = false;
  /// The label shows the final score.
  bool FinalScore = false;

  /// Reapplied every frame, so a language chosen later in the scene shows on the next frame.
  void Update() override;
  /// The size this label wants for the given language fields (reference pixels).
  int32_t SizeFor(const std::string& language, const std::string& languageID) const;

  static void Describe(rc::ClassBuilder<GetSize>& c);

 private:
  bool reported_ = false;
};
