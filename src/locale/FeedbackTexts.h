#pragma once
// Texts of the game's feedback (call-outs and refusals) in the seven languages. They live apart
// from Localise's string table, whose texts and order other screens are laid out around.
#include <string>

namespace rc::FeedbackTexts {

enum class Id : int {
  NotEnoughCoins,   // a purchase the balance does not cover
  KillsInOneBlast,  // "%d" stands for the number of criminals one blast took
  Count
};

/// The text in the language Localise chose last (English before any, and for any other).
const std::string& Get(Id id);
/// The text in the language with Localise's code `language` ("en", "fr", ..., "zh_Hant").
const std::string& In(const std::string& language, Id id);
/// `KillsInOneBlast` with its number written in.
std::string KillsInOneBlast(int kills);

}  // namespace rc::FeedbackTexts
