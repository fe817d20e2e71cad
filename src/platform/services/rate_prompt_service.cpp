// The rate-this-app prompt: once per installation, remembered in a small file of its own.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/rate_prompt.h"
#include "platform/ui/draw_list.h"

namespace rc {

namespace {

class RatePromptService final : public EngineModule {
 public:
  int Order() const override { return 110; }  // drawn over the adverts' layer

  void OnEngineStart(Engine& e) override {
    engine_ = &e;
    path_ = (std::filesystem::path(e.Config().dataDir) / "rate_prompt.json").string();
    Read();
  }
  void OnEngineStop(Engine&) override { engine_ = nullptr; }

  void Show() {
    if (shown_ || open_ || !engine_) return;
    shown_ = true;
    ++shownCount_;
    Write();  // before any answer: a run that ends mid-dialog still counts as asked
    if (engine_->Config().headless) {
      Choose(scripted_ == RatePrompt::Answer::None ? RatePrompt::Answer::Later : scripted_);
      return;
    }
    open_ = true;
  }

  void Choose(RatePrompt::Answer a) {
    if (a == RatePrompt::Answer::None) return;
    answer_ = a;
    open_ = false;
    Write();
  }

  void OnPreUpdate(Engine& e) override {
    if (!open_) return;
    if (e.Input().keysDown.count("escape")) {
      Choose(RatePrompt::Answer::Later);
      return;
    }
    if (!e.Input().down) return;
    Vec2 p = e.Input().pos;
    Vec2 rmin, rmax, lmin, lmax;
    Buttons(e, rmin, rmax, lmin, lmax);
    if (Inside(p, rmin, rmax)) Choose(RatePrompt::Answer::Rate);
    else if (Inside(p, lmin, lmax)) Choose(RatePrompt::Answer::Later);
  }

  void OnFrameEnd(Engine& e) override {
    if (!open_ || e.Config().headless) return;
    auto& dl = ui::FrameDrawList();
    float w = static_cast<float>(e.Config().screenWidth), h = static_cast<float>(e.Config().screenHeight);
    Quad(dl, {0, 0}, {w, h}, {0, 0, 0, 0.5f});
    Quad(dl, {w * 0.1f, h * 0.35f}, {w * 0.9f, h * 0.62f}, {0.95f, 0.95f, 0.97f, 1});
    // Five stars as squares: the dialog must read without a font.
    for (int i = 0; i < 5; ++i) {
      float x = w * (0.22f + 0.12f * i), y = h * 0.53f;
      Quad(dl, {x, y}, {x + w * 0.08f, y + w * 0.08f}, {0.98f, 0.75f, 0.1f, 1});
    }
    Vec2 rmin, rmax, lmin, lmax;
    Buttons(e, rmin, rmax, lmin, lmax);
    Quad(dl, rmin, rmax, {0.2f, 0.7f, 0.3f, 1});
    Quad(dl, lmin, lmax, {0.6f, 0.6f, 0.65f, 1});
  }

  bool shown_ = false, open_ = false;
  int shownCount_ = 0;
  RatePrompt::Answer answer_ = RatePrompt::Answer::None;
  RatePrompt::Answer scripted_ = RatePrompt::Answer::None;

 private:
  static bool Inside(Vec2 p, Vec2 a, Vec2 b) { return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y; }
  static void Quad(ui::DrawList& dl, Vec2 a, Vec2 b, Color c) {
    ui::Quad q;
    q.min = a;
    q.max = b;
    q.color = c;
    dl.quads.push_back(q);
  }
  static void Buttons(Engine& e, Vec2& rmin, Vec2& rmax, Vec2& lmin, Vec2& lmax) {
    float w = static_cast<float>(e.Config().screenWidth), h = static_cast<float>(e.Config().screenHeight);
    rmin = {w * 0.14f, h * 0.38f};
    rmax = {w * 0.48f, h * 0.46f};
    lmin = {w * 0.52f, h * 0.38f};
    lmax = {w * 0.86f, h * 0.46f};
  }

  void Read() {
    std::ifstream in(path_);
    if (!in) return;
    std::stringstream ss;
    ss << in.rdbuf();
    // A damaged file must not bring the prompt back every run: treat it as already asked.
    auto doc = nlohmann::json::parse(ss.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
      shown_ = true;
      return;
    }
    shown_ = doc.value("shown", true);
    std::string a = doc.value("answer", "");
    answer_ = a == "rate" ? RatePrompt::Answer::Rate : a == "later" ? RatePrompt::Answer::Later : RatePrompt::Answer::None;
  }

  void Write() {
    nlohmann::json doc{{"shown", shown_}, {"answer", RatePrompt::AnswerName(answer_)}};
    // Written to a side file and renamed, so the marker is never half-written.
    std::string tmp = path_ + ".tmp";
    {
      std::ofstream out(tmp, std::ios::trunc);
      out << doc.dump() << "\n";
      if (!out) return;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path_, ec);
  }

  Engine* engine_ = nullptr;
  std::string path_;
};

RC_ENGINE_MODULE(RatePromptService)

RatePromptService* Service() {
  return Engine::HasCurrent() ? Engine::Current().Module<RatePromptService>() : nullptr;
}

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
int ShownCount() {
  auto* s = Service();
  return s ? s->shownCount_ : 0;
}
void ScriptAnswer(Answer a) {
  if (auto* s = Service()) s->scripted_ = a;
}
void Choose(Answer a) {
  if (auto* s = Service(); s && s->open_) s->Choose(a);
}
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
