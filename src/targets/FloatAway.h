#pragma once
// The coin label over a killed criminal: rises, fades out and removes itself.
#include "platform/registry.h"

namespace rc {

class FloatAway : public Component {
  RC_COMPONENT_CLASS(FloatAway)
 public:
  /// World units per second, straight up.
  float riseSpeed = 2.5f;
  /// Game seconds until the label removes itself.
  float lifeSeconds = 1.2f;
  /// The last part of the life, in game seconds, over which the label fades to nothing.
  float fadeSeconds = 0.5f;

  void Start() override;
  void Update() override;
  static void Describe(ClassBuilder<FloatAway>& c);

 private:
  float age_ = 0;
  bool removing_ = false;
};

}  // namespace rc
