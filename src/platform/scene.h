#pragma once
// Finding, copying and removing scene objects, and loading scenes.
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/object.h"

namespace rc {

/// The active object with this name; a "/" path ("Canvas/WinPanel") walks down from a root.
GameObject* Find(std::string_view name);
/// Any object with this name, active or not (a path as above).
GameObject* FindIncludingInactive(std::string_view name);
/// The first active object with this tag, or nullptr.
GameObject* FindWithTag(std::string_view tag);
/// All active objects with this tag, in creation order.
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
/// How many active objects carry this tag (cheaper than building the list).
int CountActiveWithTag(std::string_view tag);
/// The first active component of this type in the scene.
template <class T>
T* FindObjectOfType();

/// Copies a template at its own placement, at a given world placement, or under a parent (at
/// its local placement there). The copy's fields may be written before its first frame.
GameObject* Instantiate(const Template* tmpl);
GameObject* Instantiate(const Template* tmpl, Vec3 position, Quat rotation);
GameObject* Instantiate(const Template* tmpl, GameObject* parent);
inline GameObject* Instantiate(TemplateRef t) { return Instantiate(t.Get()); }
inline GameObject* Instantiate(TemplateRef t, Vec3 p, Quat r) { return Instantiate(t.Get(), p, r); }
inline GameObject* Instantiate(TemplateRef t, GameObject* parent) { return Instantiate(t.Get(), parent); }
/// A new empty object at the scene root.
GameObject* CreateObject(std::string name);

/// Removes the object (and its children) at the end of this frame, or after `delaySeconds` of
/// game time.
void Destroy(GameObject* obj, float delaySeconds = 0);
/// Keeps a root object alive across scene loads.
void DontDestroyOnLoad(GameObject* obj);

namespace Scenes {
/// Replaces the current scene after this frame.
void Load(int buildIndex);
void Load(std::string_view name);
/// Reads and checks a scene now, so that loading it later does not spend its frame reading
/// the file. A broken scene is reported when it is loaded, not here.
void Preload(int buildIndex);
std::string ActiveName();
int ActiveBuildIndex();
/// Build index of a scene name, or -1.
int IndexOf(std::string_view name);
}  // namespace Scenes

/// Loads a template by name (cached); nullptr with an error report if it does not exist.
const Template* LoadTemplate(std::string_view name);
MaterialRef FindMaterial(std::string_view name);
SpriteRef FindSprite(std::string_view name);
SoundRef FindSound(std::string_view name);

namespace Screen {
int Width();
int Height();
}  // namespace Screen

}  // namespace rc

#include "platform/engine.h"

namespace rc {
template <class T>
T* FindObjectOfType() {
  T* found = nullptr;
  Engine::Current().VisitObjects([&](GameObject& o) {
    if (!o.ActiveInHierarchy()) return true;
    if (auto* c = o.GetComponent<T>(); c && c->Enabled()) {
      found = c;
      return false;
    }
    return true;
  });
  return found;
}
}  // namespace rc
