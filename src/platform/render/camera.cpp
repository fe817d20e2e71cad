#include <glm/gtc/matrix_transform.hpp>

#include "platform/render.h"
#include "platform/render/render_module.h"

namespace rc {

RC_COMPONENT(Camera)

void Camera::Describe(ClassBuilder<Camera>& c) {
  c.Field("fieldOfView", &Camera::fieldOfView)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("depth", &Camera::depth)
      .Field("viewport", &Camera::viewport)
      .Field("clearColor", &Camera::clearColor);
}

Mat4 Camera::ViewMatrix() const {
  // Position and rotation only: a scaled camera object must not squash the view.
  Mat4 world = glm::translate(Mat4(1.0f), Owner().Position()) * glm::mat4_cast(Owner().Rotation());
  return glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  // Our camera space looks along +Z; GL's looks along -Z. Flipping z turns one into the other,
  // and since it also mirrors handedness, the meshes are wound for it (see meshes.h).
  float nearP = nearClipPlane > 1e-4f ? nearClipPlane : 1e-4f;
  float farP = farClipPlane > nearP ? farClipPlane : nearP + 1;
  float fov = Clamp(fieldOfView, 1, 179);
  Mat4 flip = glm::scale(Mat4(1.0f), Vec3(1, 1, -1));
  return glm::perspective(glm::radians(fov), aspect > 0 ? aspect : 1, nearP, farP) * flip;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, Vec2 screenSize) const {
  Vec4 view = ViewMatrix() * Vec4(world, 1);
  float aspect = screenSize.y > 0 ? (screenSize.x * viewport.z) / (screenSize.y * viewport.w) : 1;
  Vec4 clip = ProjectionMatrix(aspect) * view;
  float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
  Vec2 ndc(clip.x / w, clip.y / w);
  Vec2 px((viewport.x + (ndc.x * 0.5f + 0.5f) * viewport.z) * screenSize.x,
          (viewport.y + (ndc.y * 0.5f + 0.5f) * viewport.w) * screenSize.y);
  return Vec3(px, view.z);
}

Camera* Camera::Main() {
  auto* m = RenderModule::Current();
  if (!m) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : m->cameras.Items()) {
    if (c->Owner().CompareTag("MainCamera")) return c;
    if (!first || c->depth < first->depth) first = c;
  }
  return first;
}

void Camera::OnEnable() {
  if (auto* m = RenderModule::Current()) m->cameras.Add(this);
}

void Camera::OnDisable() {
  if (auto* m = RenderModule::Current()) m->cameras.Remove(this);
}

}  // namespace rc
