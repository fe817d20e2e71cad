#pragma once
// The rate-this-app prompt. Asked to show, it shows an in-game dialog with "rate" and "later"
// at most once per installation; the memory of that lives in DATA_DIR/rate_prompt.json, apart
// from the game's preference keys, so that clearing progress does not ask again.
//
// Headless runs record that the prompt was shown and answer "later" unless a test scripts
// another answer.
namespace rc::RatePrompt {

enum class Answer { None, Rate, Later };

/// Asks the prompt to show; does nothing if this installation has already seen it or it is open.
void Show();
/// The dialog is on screen (window only).
bool IsOpen();
/// This installation has seen the prompt (in this run or an earlier one).
bool WasShown();
/// The answer given, or None while the prompt has not been answered.
Answer LastAnswer();
/// Times the dialog was actually shown in this run (0 or 1).
int ShownCount();
/// Headless: the answer the next showing gives.
void ScriptAnswer(Answer answer);
/// Headless: show the real dialog ("RateButton", "LaterButton") instead of answering at once.
void ShowDialogHeadless(bool on);
/// The player's choice while the dialog is open (its buttons call this).
void Choose(Answer answer);

const char* AnswerName(Answer answer);

}  // namespace rc::RatePrompt
