#pragma once
// Advances every enabled Animator in the frame's animation phase and keeps the loaded
// controllers of one engine.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace rc {

class Animator;
class AnimController;

class AnimModule : public EngineModule {
 public:
  void OnAnimate(Engine& engine, float dt) override;
  void OnSceneUnload(Engine& engine) override;

  /// The controller of content/anims/NAME.json, loaded once; nullptr after reporting an error.
  std::shared_ptr<const AnimController> Load(Engine& engine, const std::string& name);

  void Add(Animator* a);
  void Remove(Animator* a);
  /// Animators currently advanced each frame.
  size_t Count() const;

  /// Reports a content problem once per distinct message, so a per-frame mistake does not flood.
  void ReportOnce(Engine& engine, const std::string& message);

 private:
  std::shared_ptr<const AnimController> LoadFile(Engine& engine, const std::string& name,
                                                 std::set<std::string>& loading);

  std::map<std::string, std::shared_ptr<const AnimController>> controllers_;
  std::set<std::string> failed_;
  std::set<std::string> reported_;
  // Entries turn null when an Animator stops; compacted after the frame's pass, so that events
  // may enable and disable animators while the list is walked.
  std::vector<Animator*> animators_;
  bool walking_ = false;
  size_t nulls_ = 0;
};

}  // namespace rc
