// The rate-this-app prompt: once per installation, remembered in a small file of its own.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/rate_prompt.h"
#include "platform/services/panels.h"

namespace rc {

namespace {

// Show marks the prompt as asked, then either answers at once in a headless run or opens a dialog
// whose buttons call Choose. Both ways end in Choose, which stores the answer; open_ is true only
// while a dialog waits for one.
class RatePromptService final : public EngineModule {
 public:
  void OnEngineStart(Engine& e) override {
    engine_ = &e;
    path_ = (std::filesystem::path(e.Config().dataDir) / "rate_prompt.json").string();
    // Needs path_ set first, and must run before any Show, because it restores whether an earlier
    // run already asked.
    Read();
  }
  void OnEngineStop(Engine&) override { engine_ = nullptr; }

  void Show() {
    if (shown_ || open_ || !engine_) return;
    // Set before Write, which saves this flag; it also blocks a second prompt in this run if the
    // file cannot be written.
    shown_ = true;
    ++shownCount_;
    Write();  // before any answer: a run that ends mid-dialog still counts as asked
    if (engine_->Config().headless && !dialogHeadless_) {
      // Choose ignores None, so an unscripted headless run answers Later rather than ending with
      // no answer.
      Choose(scripted_ == RatePrompt::Answer::None ? RatePrompt::Answer::Later : scripted_);
      return;
    }
    open_ = true;
    BuildDialog(*engine_);
  }

  void Choose(RatePrompt::Answer a) {
    if (a == RatePrompt::Answer::None) return;
    answer_ = a;
    open_ = false;
    // In the headless shortcut no dialog was built, so the reference is empty and there is nothing
    // to destroy.
    if (GameObject* p = dialog_.Get(); p && engine_) engine_->Destroy(p, 0);
    dialog_.Reset();
    // Second write of the same file: Show saved only that the prompt was asked, and this adds the
    // answer.
    Write();
  }

  void OnPreUpdate(Engine& e) override {
    // Escape counts as Later. Headless runs skip the key, so a dialog opened there waits for a
    // button or a call to Choose.
    if (open_ && !e.Config().headless && e.Input().keysDown.count("escape")) Choose(RatePrompt::Answer::Later);
  }

  bool shown_ = false, open_ = false, dialogHeadless_ = false;
  int shownCount_ = 0;
  RatePrompt::Answer answer_ = RatePrompt::Answer::None;
  RatePrompt::Answer scripted_ = RatePrompt::Answer::None;

 private:
  void BuildDialog(Engine& e) {
    GameObject* root = services::MakePanelCanvas(e, "RatePrompt", 40);
    // The shade spans the whole canvas and stops touches, so the game underneath cannot be pressed
    // while the dialog is open.
    GameObject* dim = services::MakeRect(e, root, "RatePromptShade", {0, 0}, {1, 1}, {0, 0}, {0, 0, 0, 0.55f});
    GameObject* card = services::MakeRect(e, dim, "RatePromptCard", {0.08f, 0.36f}, {0.92f, 0.64f}, {0, 0},
                                          {0.96f, 0.96f, 0.98f, 1});
    GameObject* question = services::MakeRect(e, card, "RatePromptQuestion", {0.05f, 0.45f}, {0.95f, 0.95f}, {0, 0},
                                              {0, 0, 0, 0});
    services::MakeLabel(e, question, "Enjoying the game?\nRate it in the store!", 56, {0.15f, 0.15f, 0.2f, 1});
    services::MakeButton(e, card, "RateButton", "Rate", {0.06f, 0.08f}, {0.47f, 0.38f}, {0.2f, 0.7f, 0.3f, 1},
                         [this] { Choose(RatePrompt::Answer::Rate); });
    services::MakeButton(e, card, "LaterButton", "Later", {0.53f, 0.08f}, {0.94f, 0.38f}, {0.55f, 0.55f, 0.6f, 1},
                         [this] { Choose(RatePrompt::Answer::Later); });
    dialog_ = root->SelfRef();
  }

  void Read() {
    std::ifstream in(path_);
    // No file means this installation has not been asked yet, so shown_ stays false.
    if (!in) return;
    std::stringstream ss;
    ss << in.rdbuf();
    // A damaged file must not bring the prompt back every run: treat it as already asked.
    auto doc = nlohmann::json::parse(ss.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
      shown_ = true;
      return;
    }
    // An object without the field counts as asked, in line with the damaged-file rule above.
    shown_ = doc.value("shown", true);
    std::string a = doc.value("answer", "");
    answer_ = a == "rate"    ? RatePrompt::Answer::Rate
              : a == "later" ? RatePrompt::Answer::Later
                             : RatePrompt::Answer::None;
  }

  void Write() {
    nlohmann::json doc{{"shown", shown_}, {"answer", RatePrompt::AnswerName(answer_)}};
    // Written to a side file and renamed, so the marker is never half-written.
    std::string tmp = path_ + ".tmp";
    {
      // The inner block closes the stream, and so flushes it, before the rename.
      std::ofstream out(tmp, std::ios::trunc);
      out << doc.dump() << "\n";
      if (!out) return;
    }
    std::error_code ec;
    // The error code keeps a failed rename from throwing into the frame.
    std::filesystem::rename(tmp, path_, ec);
  }

  Engine* engine_ = nullptr;
  std::string path_;
  Ref<GameObject> dialog_;
};

RC_ENGINE_MODULE(RatePromptService)

RatePromptService* Service() { return Engine::HasCurrent() ? Engine::Current().Module<RatePromptService>() : nullptr; }

}  // namespace

namespace RatePrompt {

void Show() {
  if (auto* s = Service()) s->Show();
}
bool IsOpen() {
  auto* s = Service();
  return s && s->open_;
}
bool WasShown() {
  auto* s = Service();
  return s && s->shown_;
}
Answer LastAnswer() {
  auto* s = Service();
  return s ? s->answer_ : Answer::None;
}
// Counts prompts of this run only, whereas WasShown is also true when the file says an earlier run
// asked.
int ShownCount() {
  auto* s = Service();
  return s ? s->shownCount_ : 0;
}
// Has to come before Show, which reads the scripted answer straight away in a headless run.
void ScriptAnswer(Answer a) {
  if (auto* s = Service()) s->scripted_ = a;
}
void ShowDialogHeadless(bool on) {
  if (auto* s = Service()) s->dialogHeadless_ = on;
}
void Choose(Answer a) {
  if (auto* s = Service(); s && s->open_) s->Choose(a);
}
// These words are also the file format: Read compares against "rate" and "later", so change both
// places together.
const char* AnswerName(Answer a) {
  switch (a) {
    case Answer::None: return "";
    case Answer::Rate: return "rate";
    case Answer::Later: return "later";
  }
  return "";
}

}  // namespace RatePrompt

}  // namespace rc
