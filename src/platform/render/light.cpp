/*
 * Describes a light's fields to the component system and keeps the current render module's light
 * list in step: enabling adds the light, disabling removes it, and without a current module
 * neither does anything.
 */
#include "platform/render.h"
#include "platform/render/render_module.h"

namespace rc {

RC_COMPONENT(Light)

void Light::Describe(ClassBuilder<Light>& c) {
  c.Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength)
      .Field("shadowDistance", &Light::shadowDistance);
}

Vec3 Light::Direction() const { return glm::normalize(Owner().Rotation() * Dir::forward); }

void Light::OnEnable() {
  if (auto* m = RenderModule::Current()) m->lights.Add(this);
}

void Light::OnDisable() {
  if (auto* m = RenderModule::Current()) m->lights.Remove(this);
}

}  // namespace rc
