/*
 * Advances the listed animators once per frame and turns controller names into parsed controllers.
 * Animators add and remove themselves, even from events fired during the pass, so removal then
 * only blanks a slot and the list is compacted afterwards. Loading runs through LoadFile, which is
 * entered again through Parse when a file borrows clips from another, and both results and
 * failures are cached by name. The Anim functions at the end reach the same cache through the
 * current engine's module.
 */
#include "platform/anim/anim_module.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/anim.h"
#include "platform/anim/anim_controller.h"
#include "platform/content.h"

namespace rc {

namespace fs = std::filesystem;

void AnimModule::OnAnimate(Engine& engine, float dt) {
  // A time scale of 0 freezes every animator where it stands: no time, no transitions, no events.
  if (dt <= 0) return;
  walking_ = true;
  // Animators enabled by an event during this pass start with the next frame.
  const size_t n = animators_.size();
  // Indexed because Add may reallocate the vector during a step, which would invalidate iterators.
  for (size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i];
    if (a) a->Step(dt);
  }
  walking_ = false;
  if (nulls_) {
    animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
    nulls_ = 0;
  }
}

void AnimModule::OnSceneUnload(Engine&) {
  // Each scene's log names its own mistakes, even those an earlier scene made too.
  reported_.clear();
}

void AnimModule::Add(Animator* a) {
  if (std::find(animators_.begin(), animators_.end(), a) != animators_.end()) return;
  // An animator disabled and enabled again during the pass has lost its old slot, so it lands past
  // n and waits for the next frame.
  animators_.push_back(a);
}

void AnimModule::Remove(Animator* a) {
  auto it = std::find(animators_.begin(), animators_.end(), a);
  // OnDisable and OnRemove may both call this, so a missing entry is normal.
  if (it == animators_.end()) return;
  if (walking_) {
    *it = nullptr;
    ++nulls_;
  } else {
    animators_.erase(it);
  }
}

size_t AnimModule::Count() const { return animators_.size() - nulls_; }

void AnimModule::ReportOnce(Engine& engine, const std::string& message) {
  if (reported_.insert(message).second) engine.ReportError(message);
}

std::shared_ptr<const AnimController> AnimModule::Load(Engine& engine, const std::string& name) {
  std::set<std::string> loading;
  return LoadFile(engine, name, loading);
}

std::shared_ptr<const AnimController> AnimModule::LoadFile(Engine& engine, const std::string& name,
                                                           std::set<std::string>& loading) {
  // The caches come before the cycle check, so a file borrowed twice by one controller is not
  // mistaken for a cycle, though its name stays in loading.
  if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
  if (failed_.count(name)) return nullptr;
  std::string file = (fs::path(engine.Config().contentDir) / "anims" / (name + ".json")).string();
  // Names come from content; keep them inside the anims folder.
  if (!IsContentFileName(name)) {
    failed_.insert(name);
    engine.ReportError(file + ": /: \"" + name + "\" is not an anim file name");
    return nullptr;
  }
  // If A borrows from B and B from A, the third call finds A still in the set and stops the
  // recursion.
  if (!loading.insert(name).second) {
    failed_.insert(name);
    engine.ReportError(file + ": /: borrows clips from itself");
    return nullptr;
  }
  std::ifstream in(file);
  if (!in) {
    failed_.insert(name);
    engine.ReportError(file + ": /: no such anim file");
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    auto c = anim_detail::Parse(text.str(), file,
                                [&](const std::string& other) { return LoadFile(engine, other, loading); });
    std::const_pointer_cast<AnimController>(c)->name = name;
    controllers_[name] = c;
    return c;
  } catch (const ContentError& e) {
    failed_.insert(name);
    engine.ReportError(e.what());
    return nullptr;
  }
}

RC_ENGINE_MODULE(AnimModule)

namespace Anim {

std::shared_ptr<const AnimController> LoadController(std::string_view name) {
  Engine& e = Engine::Current();
  AnimModule* m = e.Module<AnimModule>();
  return m ? m->Load(e, std::string(name)) : nullptr;
}

std::shared_ptr<const AnimController> ParseController(const std::string& jsonText, const std::string& file) {
  anim_detail::ClipLibrary lib;
  if (Engine::HasCurrent()) lib = [](const std::string& other) { return LoadController(other); };
  return anim_detail::Parse(jsonText, file, lib);
}

bool ParameterType(const AnimController& c, const std::string& name, AnimParamType* type) {
  int i = c.FindParam(name);
  if (i < 0) return false;
  if (type) *type = c.params[i].type;
  return true;
}

// Gives seconds, or -1 for an unknown layer or state; a state without a clip counts as 1 second.
float StateLength(const AnimController& c, const std::string& stateName, int layer) {
  if (layer < 0 || layer >= static_cast<int>(c.layers.size())) return -1;
  int s = c.layers[layer].FindState(stateName);
  if (s < 0) return -1;
  return c.layers[layer].states[s].Length();
}

}  // namespace Anim

}  // namespace rc
