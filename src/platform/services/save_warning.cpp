// A line at the top of the screen while the game cannot save: a player who closes the game
// believing their progress is kept would lose it without a word.
#include "platform/engine.h"
#include "platform/ref.h"
#include "platform/services/panels.h"
#include "platform/ui.h"

namespace rc {

namespace {

const char* WarningText(PrefStore::SaveState s) {
  switch (s) {
    case PrefStore::SaveState::kLocked: return "Another copy of the game is running: progress is not being saved";
    case PrefStore::SaveState::kReadOnly: return "The save folder is read-only: progress is not being saved";
    case PrefStore::SaveState::kFailing: return "Progress is not being saved (is the disk full?)";
    case PrefStore::SaveState::kNotKept:
      return "This browser is not keeping the progress (a private window, or its storage is full?)";
    case PrefStore::SaveState::kSaving: break;
  }
  return "";
}

class SaveWarningModule : public EngineModule {
 public:
  void OnFrameEnd(Engine& e) override {
    const PrefStore::SaveState state = e.Prefs().State();
    GameObject* banner = banner_.Get();
    if (state == shown_ && (banner || state == PrefStore::SaveState::kSaving)) return;
    shown_ = state;
    if (state == PrefStore::SaveState::kSaving) {
      if (banner) banner->SetActive(false);
      return;
    }
    if (!banner) {
      banner = services::MakePanelCanvas(e, "SaveWarning", -10);
      // Just above the advert banner, clear of the level labels and buttons; touches pass.
      GameObject* strip = services::MakeRect(e, banner, "SaveWarningStrip", {0, 0.08f}, {1, 0.112f}, {0, 0},
                                             {0.55f, 0.05f, 0.05f, 0.85f});
      strip->GetComponent<Image>()->raycastTarget = false;
      label_ = services::MakeLabel(e, strip, "", 34);
      label_->bestFit = true;
      label_->maxSize = 34;
      banner_ = banner->SelfRef();
    }
    label_->SetText(WarningText(state));
    banner->SetActive(true);
  }

 private:
  Ref<GameObject> banner_;
  Text* label_ = nullptr;  // lives as long as banner_
  PrefStore::SaveState shown_ = PrefStore::SaveState::kSaving;
};

}  // namespace

RC_ENGINE_MODULE(SaveWarningModule)

}  // namespace rc
