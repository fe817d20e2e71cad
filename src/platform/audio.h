#pragma once
// Sound: the master volume and the audio sources of objects.

namespace rc::Audio {

/// 0 silences everything, 1 is full volume.
void SetMasterVolume(float volume);
float MasterVolume();

}  // namespace rc::Audio
