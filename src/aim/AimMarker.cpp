#include "aim/AimMarker.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rc {

RC_COMPONENT(AimMarker)

void AimMarker::Describe(ClassBuilder<AimMarker>& c) {
  c.Field("Probe", &AimMarker::Probe)
      .Field("Look", &AimMarker::Look)
      .Field("TopPanel", &AimMarker::TopPanel)
      .Field("Lift", &AimMarker::Lift)
      .Field("PanelMarginPixels", &AimMarker::PanelMarginPixels)
      .Field("PanelFadedAlpha", &AimMarker::PanelFadedAlpha)
      .Field("PanelFadeSpeed", &AimMarker::PanelFadeSpeed);
}

void AimMarker::Update() {
  GameObject* probe = Probe.Get();
  if (!probe) return;
  Owner().SetPosition(probe->Position() + Vec3(0, Lift, 0));
  const bool aiming = probe->ActiveSelf();
  if (GameObject* look = Look.Get())
    if (look->ActiveSelf() == aiming) look->SetActive(!aiming);

  GameObject* panel = TopPanel.Get();
  CanvasGroup* group = panel ? panel->GetComponent<CanvasGroup>() : nullptr;
  if (!group) return;
  underPanel_ = false;
  UiRect rect;
  // Only while aiming: at rest the panel's counters matter more, and once the first shot has
  // widened the view the whole aim area lies below the panel anyway.
  if (Camera* cam = Camera::Main(); aiming && cam && UI::ScreenRect(*panel, &rect)) {
    const EngineConfig& cfg = Engine::Current().Config();
    const Vec3 s = cam->WorldToScreenPoint(Owner().Position(), Vec2(cfg.screenWidth, cfg.screenHeight));
    const float m = PanelMarginPixels;
    underPanel_ = s.z > 0 && s.x >= rect.min.x - m && s.x <= rect.max.x + m && s.y >= rect.min.y - m;
  }
  // Real time, so the panel keeps up while the game is slowed; it is only a look.
  const float want = underPanel_ ? PanelFadedAlpha : 1.0f;
  const float step = PanelFadeSpeed * Time::UnscaledDeltaTime();
  const float a = group->Alpha();
  if (a == want) return;
  group->SetAlpha(a < want ? std::min(want, a + step) : std::max(want, a - step));
}

}  // namespace rc
