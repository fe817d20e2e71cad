/*
 * Feeds the scene's fog and ambient light into the state held by RenderModule. Enabling the
 * component overwrites that whole state from its fields, and the Render functions then read or
 * change the same state directly. With no module running, the setters do nothing and the getters
 * return defaults.
 */
#include "platform/render.h"
#include "platform/render/render_module.h"

namespace rc {

RC_COMPONENT(RenderSettings)

void RenderSettings::Describe(ClassBuilder<RenderSettings>& c) {
  c.Field("fog", &RenderSettings::fog)
      .Field("fogColor", &RenderSettings::fogColor)
      .Field("fogMode", &RenderSettings::fogMode)
      .Field("fogDensity", &RenderSettings::fogDensity)
      .Field("fogStart", &RenderSettings::fogStart)
      .Field("fogEnd", &RenderSettings::fogEnd)
      .Field("ambientColor", &RenderSettings::ambientColor);
}

void RenderSettings::OnEnable() {
  auto* m = RenderModule::Current();
  if (!m) return;
  Render::FogState& f = m->fog;
  // The fields are copied only here, so changing them later has no effect until the component is
  // enabled again.
  f.enabled = fog;
  f.color = fogColor;
  // These codes are one lower than the mesh shader's uFogMode, where 0 means off.
  if (fogMode == "exp") f.mode = 1;
  else if (fogMode == "exp2") f.mode = 2;
  else {
    if (fogMode != "linear")
      Engine::Current().ReportError("RenderSettings on \"" + Owner().Name() + "\": unknown fogMode \"" + fogMode +
                                    "\" (expected linear, exp or exp2); using linear");
    f.mode = 0;
  }
  f.density = fogDensity;
  f.start = fogStart;
  // An empty linear range would divide by zero in the shader.
  f.end = fogEnd > fogStart ? fogEnd : fogStart + 0.001f;
  f.ambient = ambientColor;
}

namespace Render {

void SetFogColor(Color c) {
  if (auto* m = RenderModule::Current()) m->fog.color = c;
}

Color FogColor() {
  auto* m = RenderModule::Current();
  return m ? m->fog.color : FogState{}.color;
}

void SetFogEnabled(bool on) {
  if (auto* m = RenderModule::Current()) m->fog.enabled = on;
}

const FogState& Settings() {
  // Static, because the function returns a reference that must outlive the call.
  static const FogState kDefaults;
  auto* m = RenderModule::Current();
  return m ? m->fog : kDefaults;
}

const FrameStats& Stats() {
  static const FrameStats kNone;
  auto* m = RenderModule::Current();
  return m ? m->stats : kNone;
}

}  // namespace Render

}  // namespace rc
