/*
 * Sets a label's font size from the current language each frame. Update passes the shared Localise
 * codes to SizeFor, which picks one of three sizes by the label's panel flags.
 */
#include "locale/GetSize.h"

#include "locale/Localise.h"
#include "platform/engine.h"
#include "platform/ui.h"

RC_COMPONENT(GetSize)

void GetSize::Describe(rc::ClassBuilder<GetSize>& c) {
  c.Field("Regular", &GetSize::Regular)
      .Field("SmallSize", &GetSize::SmallSize)
      .Field("SmallSize2", &GetSize::SmallSize2)
      .Field("PlayButton", &GetSize::PlayButton)
      .Field("TryAgain", &GetSize::TryAgain)
      .Field("FinalScore", &GetSize::FinalScore);
}

// Later flags win: for "ja", a label with TryAgain alone gets SmallSize2, but with FinalScore also
// set it gets SmallSize. The play button shrinks for zh_Hans only, not for zh_Hant.
int32_t GetSize::SizeFor(const std::string& language, const std::string& languageID) const {
  bool chinese = languageID == "zh_Hans" || languageID == "zh_Hant";
  int32_t size;
  // Latin and Cyrillic translations are the long ones; an unset language counts with them.
  if (!PlayButton) size = (language != "en" && language != "ko" && language != "ja" && !chinese) ? SmallSize : Regular;
  else size = languageID == "zh_Hans" ? SmallSize : Regular;
  // The panel flags override the base rule, the final score last.
  if (TryAgain) size = chinese ? SmallSize : language == "ja" ? SmallSize2 : Regular;
  if (FinalScore) size = (language == "fr" || language == "ja") ? SmallSize : language == "ru" ? SmallSize2 : Regular;
  return size;
}

void GetSize::Update() {
  if (rc::Text* label = GetComponent<rc::Text>()) {
    label->SetFontSize(SizeFor(Localise::Language, Localise::LanguageID));
  } else if (!reported_) {
    // Update runs every frame, so the flag limits a missing Text to one report.
    reported_ = true;
    rc::Engine::Current().ReportError("GetSize on \"" + Owner().Name() + "\": the object has no Text to size");
  }
}
