#pragma once
// What makes a criminal read as a target at phone size: a bobbing marker over its head and the
// dark rim round its figure. Both light up while the criminal stands inside the blast disc of
// the shot being aimed, so the player sees who the shot will take before letting go.
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class MeshRenderer;
class SpriteRenderer;

class TargetMark : public Component {
  RC_COMPONENT_CLASS(TargetMark)
 public:
  /// The marker over the head (a sprite renderer); it bobs and swaps its picture when lit.
  Ref<GameObject> Arrow;
  /// The figure whose outlined parts take `LitOutline` when lit.
  Ref<GameObject> Figure;
  /// The marker's picture while lit; its own picture otherwise.
  SpriteRef LitSprite;
  Color LitOutline{1, 0.9f, 0.3f, 1};
  /// How far the marker rises and falls, world units, and how long one bob takes, game seconds.
  float BobHeight = 0.3f;
  float BobSeconds = 0.9f;

  /// Inside the blast disc this frame. The look follows within a frame and goes back once the
  /// calls stop.
  void Light();
  /// The look shown now.
  bool IsLit() const { return shownLit_; }

  void Start() override;
  void Update() override;
  static void Describe(ClassBuilder<TargetMark>& c);

 private:
  void Show(bool lit);

  struct Part {
    MeshRenderer* renderer;
    Color rest;
  };
  std::vector<Part> parts_;
  SpriteRenderer* arrow_ = nullptr;
  SpriteRef restSprite_;
  Vec3 arrowRest_{0};
  float phase_ = 0;
  uint64_t litFrame_ = 0;
  bool everLit_ = false;
  bool shownLit_ = false;
};

}  // namespace rc
