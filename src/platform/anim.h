#pragma once
// Animation: per-object controllers of states, parameters and transitions that play keyframed
// clips on the object's transforms, activation and component fields, and call component
// methods from events in the clips.
//
// A controller is data, in content/anims/NAME.json (or inline in the Animator's `controller`
// field as JSON text):
//
//   { "parameters": { "Start": "bool", "ClimbUp": "trigger",
//                     "WaveSpeed": { "type": "float", "default": 1 } },
//     "layers": [ { "name": "Base", "default": "Idle", "weight": 1,
//       "states": { "Idle": { "clip": "Idle" },
//                   "Wave": { "clip": "Wave", "speedParameter": "WaveSpeed", "speed": 1 } },
//       "transitions": [
//         { "from": "Idle", "to": "Run", "conditions": [ { "if": "Start" } ], "duration": 0.15 },
//         { "from": "Any", "to": "Climb", "conditions": [ { "if": "ClimbUp" } ] },
//         { "from": "Land", "to": "Run", "exitTime": 1 },
//         { "from": "Run", "to": "Idle", "conditions": [ { "param": "Speed", "less": 0.1 } ] } ] } ],
//     "clips": { "Idle": { "length": 1, "loop": true,
//       "curves": [ { "path": "Body/Head", "property": "localEulerAngles",
//                     "keys": [ [0, [0, 0, 0]], [0.5, [0, 10, 0]], [1, [0, 0, 0]] ] },
//                   { "path": "", "property": "CanvasGroup.alpha", "interp": "smooth",
//                     "keys": [ [0, 1], [1, 0] ] },
//                   { "path": "Glow", "property": "active", "keys": [ [0, false], [0.5, true] ] } ],
//       "events": [ { "time": "end", "method": "UnlockTheControls", "component": "CamANim",
//                     "object": "MainCamera", "arg": "" } ] } } }
//
// Properties: "localPosition", "localEulerAngles" (degrees), "localScale" (each also with ".x",
// ".y" or ".z" for one axis), "active", and "Class.field" for any registered float, int, colour
// or vector field of a component on the target (with ".x" to ".w" for one element). Paths name
// children from the Animator's object ("" is the object itself). Keys are [seconds, value];
// "interp" is "linear" (the default), "smooth" (eased in and out between keys) or "step".
// A clip named "Other/Clip" is the clip "Clip" of content/anims/Other.json.
//
// States: "clip" (none: the state holds still), "speed", "speedParameter" (a float parameter
// that multiplies the speed). Transitions: "from" (a state or "Any"), "to", "conditions"
// ({"if": bool or trigger}, {"ifNot": bool}, {"param": number, "greater" | "less": x},
// {"param": int, "equals" | "notEqual": n}), "exitTime" (normalised: on a looping state, once
// per pass), "duration" (seconds of cross-fade), "offset" (normalised start in the
// destination), "canTransitionToSelf" (for "Any"). The first transition whose conditions hold
// (those from "Any" first, then in file order) is taken, and the triggers it tests are
// consumed. A cross-fade runs to its end before the destination may leave.
//
// Events: "time" (seconds or "end"), "method", optional "component" (class name), "object"
// (a child path of the Animator's object or else the name of any object of the scene; without
// it, the Animator's own object) and "arg". They fire once per pass over their time.
//
// Time: the Animator advances in the animation phase of the frame by the game's frame time, so a
// time scale of 0 freezes it. Events fire after the frame's pose is written. Enabling an
// Animator that was disabled restarts it in its layers' default states (the way panels replay
// their appearance), unless `keepStateOnDisable` is set or Play was called while it was off.
//
// The figure rig (content/templates/Figure.json) is documented in that file; its head is the
// child path 0, 0, 0, 2, 0, 1, 0 from the root.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace rc {

class AnimController;
struct AnimatorRuntime;

enum class AnimParamType { Float, Int, Bool, Trigger };

class Animator : public Component {
  RC_COMPONENT_CLASS(Animator)
 public:
  Animator();
  ~Animator() override;

  /// Name of a controller in content/anims, or a controller written inline as JSON text.
  std::string controller;
  /// Multiplies the playback speed of every layer (1 = authored speed).
  float speed = 1;
  /// Re-enabling resumes where it stopped instead of restarting the default states.
  bool keepStateOnDisable = false;

  // --- parameters (a name the controller lacks is reported as a content error, once)
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  /// Raises a trigger; it stays raised until a transition consumes it or ResetTrigger.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool GetTrigger(const std::string& name) const;
  bool HasParameter(const std::string& name) const;

  // --- playing
  /// Jumps to a state on a layer, `normalizedTime` (fraction of its clip) into it; the next
  /// animation step plays on from there.
  void Play(const std::string& stateName, int layer = 0, float normalizedTime = 0);
  /// Play from the start on layer 0 (the form buttons and events bind to).
  void PlayState(const std::string& stateName) { Play(stateName, 0, 0); }
  /// Name of the state a layer is in (the destination while a transition blends).
  std::string CurrentStateName(int layer = 0) const;
  bool IsInState(const std::string& stateName, int layer = 0) const;
  /// Time in the current state as a fraction of its clip's length; past 1 for a clip that
  /// has ended or looped.
  float NormalizedTime(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  int LayerCount() const;
  /// 0 to 1: how much a layer overrides the layers below it (layer 0 is always full).
  void SetLayerWeight(int layer, float weight);
  float GetLayerWeight(int layer) const;

  /// Uses this controller from now on, restarting every layer.
  void SetController(std::shared_ptr<const AnimController> c);
  /// The controller in use, loading `controller` on first need (nullptr if none or bad).
  const AnimController* Controller();

  /// Advances by `dt` game seconds: transitions, pose, events. The animation module calls it.
  void Step(float dt);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnRemove() override;

  static void Describe(ClassBuilder<Animator>& c);

 private:
  friend struct AnimatorRuntime;
  std::unique_ptr<AnimatorRuntime> rt_;
};

namespace Anim {
/// The controller in content/anims/NAME.json (cached per engine); nullptr, with an error
/// report naming the file, if it is missing or bad.
std::shared_ptr<const AnimController> LoadController(std::string_view name);
/// A controller from JSON text; throws ContentError naming `file` and the JSON path.
std::shared_ptr<const AnimController> ParseController(const std::string& jsonText, const std::string& file);
/// The type of a controller's parameter; false if it has none of that name.
bool ParameterType(const AnimController& c, const std::string& name, AnimParamType* type);
/// Length in seconds of a clip of the controller (for a state name, its clip); -1 if unknown.
float StateLength(const AnimController& c, const std::string& stateName, int layer = 0);
}  // namespace Anim

}  // namespace rc
