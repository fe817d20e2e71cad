#pragma once
// Keeps a billboard turned towards the main camera.
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace rc {

class FaceCamera : public Component {
  RC_COMPONENT_CLASS(FaceCamera)
 public:
  /// The main camera (the object tagged "MainCamera"), found on the first frame.
  Ref<GameObject> TheCam;

  void Start() override;
  /// Points this object's forward at the camera, world up as up.
  void Update() override;

  static void Describe(ClassBuilder<FaceCamera>& c) { c.Field("TheCam", &FaceCamera::TheCam); }
};

}  // namespace rc
