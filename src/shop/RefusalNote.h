#pragma once
// Says why a purchase did not happen: a short note over the shop, with a "no" sound, when the
// balance does not cover the price. The shops stay as they are (a refused tap changes nothing);
// they only tell this note.
#include "platform/assets.h"
#include "platform/registry.h"

namespace rc {

class AudioSource;
class Text;

class RefusalNote : public Component {
  RC_COMPONENT_CLASS(RefusalNote)
 public:
  /// The label the note is written into; hidden while there is nothing to say.
  Ref<Text> Note;
  SoundRef DenySound;
  /// Game seconds the note stays; it fades over the last third.
  float showSeconds = 1.6f;
  /// Reference pixels the note shakes sideways as it appears, like a head saying no.
  float shake = 18;

  /// The player cannot afford what they tapped.
  static void NotEnoughCoins();
  /// The note is on screen.
  bool Showing() const;

  void Start() override;
  void Update() override;
  static void Describe(ClassBuilder<RefusalNote>& c);

 private:
  AudioSource* speaker_ = nullptr;
  float age_ = 1e9f;
  Vec3 home_{0, 0, 0};
};

}  // namespace rc
