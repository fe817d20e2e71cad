#include "settings/ColorManager.h"

#include <string>

#include "level/SavedProgress.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace rc {

RC_COMPONENT(ColorManager)

void ColorManager::Describe(ClassBuilder<ColorManager>& c) {
  c.Field("TheSKy", &ColorManager::TheSKy)
      .Field("SkyMaterials", &ColorManager::SkyMaterials)
      .Field("NormalCam", &ColorManager::NormalCam)
      .Field("RocketCamCol", &ColorManager::RocketCamCol);
  c.Method("NewWaveColor", &ColorManager::NewWaveColor);
}

void ColorManager::Start() {
  IntDefaultOnFirstUse(Keys::ProgressColor, 1);
  // The won-level sequence only ever counts up; past the end of the list the cycle starts over.
  // A negative value is no valid index either and would read outside the list.
  const int progress = Prefs::GetInt(Keys::ProgressColor);
  if (progress < 1 || progress >= static_cast<int>(SkyMaterials.size())) Prefs::SetInt(Keys::ProgressColor, 1);
  IntDefaultOnFirstUse(Keys::WaveColor, 1);

  const bool survival = Scenes::ActiveName() == "SurvivalMode";
  const std::string_view key = survival ? Keys::WaveColor : Keys::ProgressColor;
  ApplySky(Prefs::GetInt(key), survival ? "WaveColor" : "ProgressColor");
}

void ColorManager::NewWaveColor() { ApplySky(Prefs::GetInt(Keys::WaveColor), "WaveColor"); }

void ColorManager::ApplySky(int index, const char* key) {
  if (index < 0 || index >= static_cast<int>(SkyMaterials.size()) || !SkyMaterials[index]) {
    // The waves cycle through 19 skies whatever the list holds: a short list is a fault of the
    // scene, reported, and the sky stays as it was rather than reading past the list.
    Engine::Current().ReportError("ColorManager on \"" + Owner().Name() + "\": no sky material " +
                                  std::to_string(index) + " for \"" + key + "\" (SkyMaterials has " +
                                  std::to_string(SkyMaterials.size()) + " entries)");
    return;
  }
  const MaterialRef& sky = SkyMaterials[index];
  if (GameObject* o = TheSKy.Get())
    if (auto* mr = o->GetComponent<MeshRenderer>()) mr->SetMaterial(sky);
  const Color c = sky->GetColor("_ColorBot");
  if (GameObject* cam = NormalCam.Get())
    if (auto* camera = cam->GetComponent<Camera>()) camera->backgroundColor = c;
  RocketCamCol = c;
  Render::SetFogColor(c);
}

}  // namespace rc
