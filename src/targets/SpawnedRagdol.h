#pragma once
// The body that takes a killed criminal's place: painted like the criminal, kicked up, faded out
// and switched off a few seconds later. Pure decoration: it pays nothing and is not counted.
#include <vector>

#include "platform/assets.h"
#include "platform/registry.h"
#include "platform/render.h"
#include "platform/routine.h"

namespace rc {

class SpawnedRagdol : public Component {
  RC_COMPONENT_CLASS(SpawnedRagdol)
 public:
  /// Seconds from the first frame until the body starts to fade, and how long the fade lasts.
  static constexpr float kFadeDelaySeconds = 3.4f;
  static constexpr float kFadeSeconds = 5.8f;
  /// Upward impulse of the kick, newton seconds.
  static constexpr float kKickImpulse = 1100.0f;

  /// Body colour; its creator writes it before the first frame.
  Color ColorMeIn{0, 0, 0, 0};
  Ref<GameObject> MyBody;
  /// Made a top-level object on the first frame, so switching the ragdoll off leaves it be.
  Ref<GameObject> RagDolChild;
  /// The object whose rigid body takes the kick: the pelvis, joined to the other bones.
  Ref<GameObject> MiddleSpin;
  TemplateRef Bandanna;
  Ref<GameObject> TheHead;
  /// Spin given to the whole figure with the kick, degrees per second about a random level axis
  /// through MiddleSpin. The kick goes straight up through the pelvis, so without it a figure
  /// standing upright would rise and fall upright with its limbs merely dangling; 0 leaves it
  /// out. Set by the ragdoll templates.
  float Tumble = 0;

  /// Paints MyBody with ColorMeIn now; the creator calls it right after writing the colour so
  /// that the very first drawn frame already shows it (the first frame paints again).
  void ApplyColour();
  bool Fading() const { return FadeBody; }
  /// The body has faded out completely and the figure under the root is switched off.
  bool FadedOut() const { return fadedOut_; }

  void Start() override;
  void Update() override;
  static void Describe(ClassBuilder<SpawnedRagdol>& c);

 private:
  static constexpr float kRadians = 3.14159265f / 180.0f;
  /// Sets every bone turning at Tumble about a random level axis through `pivot` (world).
  void SpinWhole(Vec3 pivot);
  Routine DelayFade();
  bool FadeBody = false;
  bool fadedOut_ = false;
  std::vector<Ref<MeshRenderer>> fadingParts_;  // found at the fade's first step
};

}  // namespace rc
