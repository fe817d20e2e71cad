/*
 * Gives game code plain functions for objects, scenes, content, time, input and saved preferences.
 * Each one looks up the current engine when called and passes the request on, so nothing is cached
 * here and an engine must be running first. The work added on top is small: filtering tagged
 * objects by activity, checking scene indices, and turning some content errors into reports or
 * null results.
 */
#include "platform/scene.h"

#include "platform/content.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/time.h"

namespace rc {

GameObject* Find(std::string_view name) { return Engine::Current().FindByName(name, false); }
GameObject* FindIncludingInactive(std::string_view name) { return Engine::Current().FindByName(name, true); }

GameObject* FindWithTag(std::string_view tag) {
  for (GameObject* o : Engine::Current().ObjectsWithTag(tag))
    if (o->ActiveInHierarchy() && !o->IsRemovalPending()) return o;
  return nullptr;
}

std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
  // A separate list of pointers, so later changes to the engine's tag list do not disturb a caller
  // walking it. The caller does not own the objects.
  std::vector<GameObject*> out;
  for (GameObject* o : Engine::Current().ObjectsWithTag(tag))
    if (o->ActiveInHierarchy()) out.push_back(o);
  return out;
}

int CountActiveWithTag(std::string_view tag) {
  int n = 0;
  for (GameObject* o : Engine::Current().ObjectsWithTag(tag))
    if (o->ActiveInHierarchy()) ++n;
  return n;
}

GameObject* Instantiate(const Template* t) {
  // Null in gives null out, so the result of a failed LoadTemplate can be passed straight in.
  if (!t) return nullptr;
  return Engine::Current().Instantiate(*t, nullptr, nullptr, nullptr);
}

GameObject* Instantiate(const Template* t, Vec3 position, Quat rotation) {
  if (!t) return nullptr;
  // Null stands for an argument not given, here the parent. The two addresses point at this
  // function's own parameters and are good only during the call.
  return Engine::Current().Instantiate(*t, nullptr, &position, &rotation);
}

GameObject* Instantiate(const Template* t, GameObject* parent) {
  if (!t) return nullptr;
  return Engine::Current().Instantiate(*t, parent, nullptr, nullptr);
}

GameObject* CreateObject(std::string name) { return Engine::Current().CreateObject(std::move(name)); }

void Destroy(GameObject* obj, float delaySeconds) { Engine::Current().Destroy(obj, delaySeconds); }
void DontDestroyOnLoad(GameObject* obj) { Engine::Current().KeepOnLoad(obj); }

namespace Scenes {
void Load(int buildIndex) {
  auto& list = Engine::Current().SceneList();
  // With three scenes, 0 to 2 pass. Any other index is reported and no load is requested.
  if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
    Engine::Current().ReportError("no scene with build index " + std::to_string(buildIndex));
    return;
  }
  Engine::Current().RequestSceneLoad(list[buildIndex]);
}
// The name is passed on unchecked, unlike an index.
void Load(std::string_view name) { Engine::Current().RequestSceneLoad(std::string(name)); }
void Preload(int buildIndex) {
  Engine& e = Engine::Current();
  // A bad index is ignored quietly here, because Load reports it when the scene is really asked
  // for.
  if (buildIndex < 0 || buildIndex >= static_cast<int>(e.SceneList().size())) return;
  try {
    // The result is dropped; the call is made only to have the content store fetch the scene ahead
    // of time. Exceptions other than ContentError still reach the caller.
    e.Content().Scene(e.SceneList()[buildIndex]);
  } catch (const ContentError&) {
    // Left for the load itself to report, where the error belongs.
  }
}
std::string ActiveName() { return Engine::Current().ActiveSceneName(); }
int ActiveBuildIndex() { return Engine::Current().ActiveSceneIndex(); }
int IndexOf(std::string_view name) { return Engine::Current().SceneIndexOf(name); }
}  // namespace Scenes

const Template* LoadTemplate(std::string_view name) {
  try {
    // Hands out the address of the content store's template, not a copy, so the caller must not
    // delete it.
    return &Engine::Current().Content().GetTemplate(name);
  } catch (const ContentError& e) {
    // A content error ends as a report and a null pointer, so callers must check for null before
    // reading the template.
    Engine::Current().ReportError(e.what());
    return nullptr;
  }
}

// These three lookups catch nothing, unlike LoadTemplate: an exception thrown by the content store
// would go on to the caller.
MaterialRef FindMaterial(std::string_view name) { return Engine::Current().Content().GetMaterial(name); }
SpriteRef FindSprite(std::string_view name) { return Engine::Current().Content().GetSprite(name); }
SoundRef FindSound(std::string_view name) { return Engine::Current().Content().GetSound(name); }

namespace Screen {
int Width() { return Engine::Current().Config().screenWidth; }
int Height() { return Engine::Current().Config().screenHeight; }
}  // namespace Screen

namespace Time {
float DeltaTime() { return Engine::Current().DeltaTime(); }
float UnscaledDeltaTime() { return Engine::Current().UnscaledDeltaTime(); }
// The engine's fixed step, which does not depend on how long the last frame took.
float FixedDeltaTime() { return Engine::kFixedStep; }
double Now() { return Engine::Current().Now(); }
double UnscaledNow() { return Engine::Current().UnscaledNow(); }
float TimeScale() { return Engine::Current().TimeScale(); }
void SetTimeScale(float s) { Engine::Current().SetTimeScale(s); }
uint64_t FrameCount() { return Engine::Current().FrameCount(); }
}  // namespace Time

namespace Input {
bool PointerDown() { return Engine::Current().Input().down; }
bool PointerHeld() { return Engine::Current().Input().held; }
bool PointerUp() { return Engine::Current().Input().up; }
Vec2 PointerPosition() { return Engine::Current().Input().pos; }
int TouchCount() { return Engine::Current().Input().touches; }
bool KeyHeld(std::string_view name) {
  // Uses find because indexing the map would add an entry for every key asked about. An entry may
  // also hold false, so both its presence and its value are tested.
  auto& keys = Engine::Current().Input().keys;
  auto it = keys.find(name);
  return it != keys.end() && it->second;
}
bool KeyDown(std::string_view name) {
  // Here being in the collection is enough; no stored value is looked at.
  auto& keys = Engine::Current().Input().keysDown;
  return keys.find(name) != keys.end();
}
}  // namespace Input

namespace Prefs {
int GetInt(std::string_view key) { return Engine::Current().Prefs().GetInt(key); }
float GetFloat(std::string_view key) { return Engine::Current().Prefs().GetFloat(key); }
void SetInt(std::string_view key, int value) { Engine::Current().Prefs().SetInt(key, value); }
void SetFloat(std::string_view key, float value) { Engine::Current().Prefs().SetFloat(key, value); }
}  // namespace Prefs

}  // namespace rc
