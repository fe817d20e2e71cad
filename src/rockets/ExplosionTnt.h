#pragma once
// A TNT crate: goes off when a rocket touches it or a blast reaches it, and is gone 0.3 seconds
// after its first bang. A second blast inside that time sets it off again.
#include <vector>

#include "platform/registry.h"

namespace rc {

class Collider;

class ExplosionTnt : public Component {
  RC_COMPONENT_CLASS(ExplosionTnt)
 public:
  /// Game seconds from a bang until the crate is removed.
  static constexpr float kRemoveAfterSeconds = 0.3f;

  /// World units.
  float radius = 25;
  float power = 1550;
  /// 1 once a rocket has touched the crate; a blast does not look at it.
  int DoOnce = 0;

  /// Sets the crate off now.
  void ExplodeNow();
  /// Times the crate has gone off.
  int Bangs() const { return bangs_; }

  void OnTriggerEnter(Collider& other) override;
  static void Describe(ClassBuilder<ExplosionTnt>& c);

 private:
  std::vector<Collider*> found_;
  int bangs_ = 0;
};

}  // namespace rc
