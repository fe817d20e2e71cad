/*
 * Shows one of Localise's shared strings in the label's Text. Start assigns it at once, then
 * CheckAgain repeats the assignment, each pass reading the string afresh.
 */
#include "locale/GetTextLocal.h"

#include <string>

#include "locale/Localise.h"
#include "platform/engine.h"
#include "platform/ui.h"

RC_COMPONENT(GetTextLocal)

static_assert(sizeof(GetTextLocal::State) == sizeof(int), "scene data writes a State as an int");
// NoThanks is 27, so the table must hold 28 texts. Only the count is checked here; a swapped order
// would still compile and show wrong texts.
static_assert(static_cast<int>(GetTextLocal::State::NoThanks) + 1 == Localise::kTextCount,
              "one message per text of the string table");

void GetTextLocal::Describe(rc::ClassBuilder<GetTextLocal>& c) {
  c.Field("WhichMessage", &GetTextLocal::WhichMessage);
  c.Method("Checktexts", &GetTextLocal::Checktexts);
}

void GetTextLocal::Start() {
  Checktexts();
  // Start order within a frame is not fixed: if this label started before its scene's
  // Localise, the first assignment showed the previous language. The later ones catch up.
  StartRoutine(CheckAgain());
}

rc::Routine GetTextLocal::CheckAgain() {
  for (int i = 0; i < 3; ++i) {
    co_await rc::Wait(0.003f);
    Checktexts();
  }
}

void GetTextLocal::Checktexts() {
  rc::Text* label = GetComponent<rc::Text>();
  // WhichMessage comes from scene data and may be out of range, in which case TextAt returns
  // nullptr.
  const std::string* text = Localise::TextAt(static_cast<int>(WhichMessage));
  if (label && text) {
    label->SetText(*text);
    return;
  }
  // Start leads to four calls in all, so the flag keeps a lasting fault to a single report.
  if (reported_) return;
  reported_ = true;
  rc::Engine::Current().ReportError("GetTextLocal on \"" + Owner().Name() + "\": " +
                                    (label ? "WhichMessage " + std::to_string(static_cast<int>(WhichMessage)) +
                                                 " is not a text of the table (0 to 27)"
                                           : std::string("the object has no Text to show the message in")));
}
