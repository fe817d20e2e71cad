/*
 * Reads the static switches of UAGlobals once, in OnCreate, and applies at most one of three
 * treatments: whiten a building, hide a sprite, or whiten a road. The conditions exclude one
 * another, and IsARoadBit outranks JustHideSprite. The switches must therefore be set before the
 * object is created.
 */
#include "settings/SwitchMaterial.h"

#include <string>

#include "platform/engine.h"
#include "platform/render.h"
#include "settings/UAGlobals.h"

namespace rc {

RC_COMPONENT(SwitchMaterial)

void SwitchMaterial::Describe(ClassBuilder<SwitchMaterial>& c) {
  c.Field("AllWhiteMaterial", &SwitchMaterial::AllWhiteMaterial)
      .Field("JustHideSprite", &SwitchMaterial::JustHideSprite)
      .Field("IsARoadBit", &SwitchMaterial::IsARoadBit)
      .Field("Mulit", &SwitchMaterial::Mulit)
      .Field("MultiAmount", &SwitchMaterial::MultiAmount)
      .Field("Remove2D", &SwitchMaterial::Remove2D)
      .Field("Anythhing2D", &SwitchMaterial::Anythhing2D);
}

void SwitchMaterial::OnCreate() {
  if (UAGlobals::AllWhiteBuildings && !JustHideSprite && !IsARoadBit) {
    if (MeshRenderer* r = Renderer()) {
      if (Mulit) {
        WhitenSlots(*r);
      } else {
        r->SetMaterial(AllWhiteMaterial);
      }
    }
    // This sits outside the renderer test, so the 2D extras are hidden even when the MeshRenderer
    // is missing. Sprites and road pieces never get here.
    if (Remove2D)
      for (const Ref<GameObject>& flat : Anythhing2D)
        if (GameObject* o = flat.Get()) o->SetActive(false);
  }
  if (UAGlobals::AllWhiteBuildings && JustHideSprite && !IsARoadBit) {
    if (auto* sprite = GetComponent<SpriteRenderer>()) {
      sprite->SetEnabled(false);
    } else {
      Engine::Current().ReportError("SwitchMaterial on \"" + Owner().Name() +
                                    "\": JustHideSprite needs a SpriteRenderer");
    }
  }
  // Roads ignore Mulit and MultiAmount and take the single-material call.
  if (IsARoadBit && UAGlobals::AllWhiteRoads)
    if (MeshRenderer* r = Renderer()) r->SetMaterial(AllWhiteMaterial);
}

// Reports a missing renderer itself, so callers only have to skip on null.
MeshRenderer* SwitchMaterial::Renderer() {
  auto* r = GetComponent<MeshRenderer>();
  if (!r) Engine::Current().ReportError("SwitchMaterial on \"" + Owner().Name() + "\": the object has no MeshRenderer");
  return r;
}

// Edits a local copy of the material list and sets it back whole, so slots past MultiAmount keep
// their materials. With MultiAmount 6, a renderer of 8 slots keeps its last two, and one of 4 is
// reported and whitened completely.
void SwitchMaterial::WhitenSlots(MeshRenderer& r) {
  int slots = MultiAmount;
  std::vector<MaterialRef> list = r.GetSharedMaterials();
  if (slots > static_cast<int>(list.size())) {
    // The piece still turns white as far as it can; the number is the content's mistake.
    Engine::Current().ReportError("SwitchMaterial on \"" + Owner().Name() + "\": MultiAmount " + std::to_string(slots) +
                                  " exceeds the renderer's " + std::to_string(list.size()) + " material slots");
    slots = static_cast<int>(list.size());
  }
  for (int i = 0; i < slots; ++i) list[static_cast<size_t>(i)] = AllWhiteMaterial;
  r.SetMaterials(std::move(list));
}

}  // namespace rc
