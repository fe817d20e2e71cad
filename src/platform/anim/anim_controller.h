#pragma once
// The immutable description of a controller and its clips, shared by every Animator that uses
// it. Animators keep only their own time and parameter values.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim.h"
#include "platform/math.h"

namespace rc {

struct FieldInfo;
struct ClassInfo;

enum class AnimProp { LocalPosition, LocalEuler, LocalScale, Active, Field };
enum class AnimInterp { Linear, Smooth, Step };

/// What one curve writes, independent of any object: the Animator resolves it per instance.
struct AnimChannelKey {
  std::string path;
  AnimProp prop = AnimProp::LocalPosition;
  const ClassInfo* cls = nullptr;  // for Field
  const FieldInfo* field = nullptr;
  int width = 3;  // floats in the value: 1 float/int/active, 2, 3 or 4
  bool isInt = false;
  bool operator==(const AnimChannelKey& o) const {
    return path == o.path && prop == o.prop && cls == o.cls && field == o.field;
  }
};

struct AnimCurve {
  int channel = 0;
  /// Bit i set: writes element i of the channel's value (a one-element curve's keys are
  /// stored in that element).
  uint8_t mask = 0;
  AnimInterp interp = AnimInterp::Linear;
  std::vector<float> times;
  std::vector<Vec4> values;
  Vec4 Sample(float t) const;
};

struct AnimEvent {
  float time = 0;  // seconds into the clip
  std::string object;
  std::string component;
  std::string method;
  std::string arg;
  bool hasArg = false;
};

struct AnimClip {
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  std::vector<AnimCurve> curves;
  std::vector<AnimEvent> events;  // sorted by time
};

struct AnimParamDesc {
  std::string name;
  AnimParamType type = AnimParamType::Float;
  float defaultValue = 0;  // float, int, or 0/1 for bools and triggers
};

struct AnimCondition {
  enum class Op { If, IfNot, Greater, Less, Equals, NotEqual };
  int param = 0;
  Op op = Op::If;
  float threshold = 0;
};

struct AnimTransition {
  int from = -1;  // -1: from any state
  int to = 0;
  std::vector<AnimCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  // normalised
  float duration = 0;  // seconds of cross-fade
  float offset = 0;    // normalised start in the destination
  bool canTransitionToSelf = false;
};

struct AnimStateDesc {
  std::string name;
  std::shared_ptr<const AnimClip> clip;  // may be empty: a state that holds still
  float speed = 1;
  int speedParam = -1;
  std::vector<int> transitions;  // indices into the layer's transitions, in file order
  float Length() const { return clip && clip->length > 1e-4f ? clip->length : (clip ? 1e-4f : 1.0f); }
  bool Loops() const { return clip && clip->loop; }
};

struct AnimLayerDesc {
  std::string name;
  float weight = 1;
  int defaultState = 0;
  std::vector<AnimStateDesc> states;
  std::vector<AnimTransition> transitions;
  std::vector<int> anyTransitions;
  int FindState(const std::string& n) const;
};

class AnimController {
 public:
  std::string name, file;
  std::vector<AnimParamDesc> params;
  std::vector<AnimLayerDesc> layers;
  std::vector<AnimChannelKey> channels;
  /// Every clip defined in the file or borrowed from another, by name ("Other/Clip" for a
  /// borrowed one). Borrowed clips are copies whose curves point at this controller's channels.
  std::vector<std::pair<std::string, std::shared_ptr<const AnimClip>>> clips;

  int FindParam(const std::string& n) const;
  std::shared_ptr<const AnimClip> FindClip(const std::string& n) const;
};

namespace anim_detail {
/// Loads another anim file's clips for "File/Clip" references (nullptr: none such).
using ClipLibrary = std::function<std::shared_ptr<const AnimController>(const std::string& file)>;
std::shared_ptr<const AnimController> Parse(const std::string& jsonText, const std::string& file,
                                            const ClipLibrary& library);
}  // namespace anim_detail

}  // namespace rc
