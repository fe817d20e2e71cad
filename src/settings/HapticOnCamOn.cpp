/*
 * Keeps two buttons in step with two stored ints, where the number stored doubles as the index of
 * the sprite to show. Start and CheckSprites only read the store; SwitchHaptic and SwitchShakes go
 * through Toggle, which writes the flipped value and then hands it to Show.
 */
#include "settings/HapticOnCamOn.h"

#include <string>

#include "level/SavedProgress.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/ui.h"

RC_COMPONENT(HapticOnCamOn)

void HapticOnCamOn::Describe(rc::ClassBuilder<HapticOnCamOn>& c) {
  c.Field("HapticButton", &HapticOnCamOn::HapticButton)
      .Field("CamSHakeButton", &HapticOnCamOn::CamSHakeButton)
      .Field("Haptics", &HapticOnCamOn::Haptics)
      .Field("CamShakes", &HapticOnCamOn::CamShakes);
  c.Method("CheckSprites", &HapticOnCamOn::CheckSprites)
      .Method("SwitchHaptic", &HapticOnCamOn::SwitchHaptic)
      .Method("SwitchShakes", &HapticOnCamOn::SwitchShakes);
}

void HapticOnCamOn::Start() { CheckSprites(); }

void HapticOnCamOn::CheckSprites() {
  // A value other than 0 or 1 matches neither look, so the button keeps the scene's sprite.
  int haptic = rc::Prefs::GetInt(rc::Keys::Haptic);
  int shake = rc::Prefs::GetInt(rc::Keys::CamShake);
  // The two settings are tested separately, so an odd value in one doesn't stop the other from
  // being shown.
  if (haptic == 0 || haptic == 1) Show(HapticButton, Haptics, haptic, "Haptics");
  if (shake == 0 || shake == 1) Show(CamSHakeButton, CamShakes, shake, "CamShakes");
}

void HapticOnCamOn::SwitchHaptic() { Toggle(rc::Keys::Haptic, HapticButton, Haptics, "Haptics"); }

void HapticOnCamOn::SwitchShakes() { Toggle(rc::Keys::CamShake, CamSHakeButton, CamShakes, "CamShakes"); }

void HapticOnCamOn::Toggle(std::string_view key, const rc::Ref<rc::GameObject>& button,
                           const std::vector<rc::SpriteRef>& looks, const char* listName) {
  int now = rc::Prefs::GetInt(key);
  // Without this guard a stored 2 would flip to 1 - 2 = -1 and be written back.
  if (now != 0 && now != 1) return;
  // 0 becomes 1 (off) and 1 becomes 0 (on).
  int flipped = 1 - now;
  rc::Prefs::SetInt(key, flipped);
  Show(button, looks, flipped, listName);
}

void HapticOnCamOn::Show(const rc::Ref<rc::GameObject>& button, const std::vector<rc::SpriteRef>& looks, int entry,
                         const char* listName) {
  rc::GameObject* obj = button.Get();
  rc::Image* image = obj ? obj->GetComponent<rc::Image>() : nullptr;
  // A null image must be caught before SetSprite, and the range test keeps the index inside the
  // list: with a single sprite, entry 1 is reported and the old sprite stays.
  if (!image || entry < 0 || entry >= static_cast<int>(looks.size())) {
    // The setting itself has changed; only its look is missing from the scene.
    rc::Engine::Current().ReportError("HapticOnCamOn on \"" + Owner().Name() + "\": " +
                                      (image ? std::string(listName) + " has no entry " + std::to_string(entry)
                                             : std::string("the button for ") + listName + " has no Image"));
    return;
  }
  image->SetSprite(looks[static_cast<size_t>(entry)]);
}
