/*
 * Keeps a sprite's drawing settings and lists it with the render module while it is enabled.
 */
#include "platform/render.h"
#include "platform/render/render_module.h"

namespace rc {

RC_COMPONENT(SpriteRenderer)

void SpriteRenderer::Describe(ClassBuilder<SpriteRenderer>& c) {
  c.Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("size", &SpriteRenderer::size)
      .Field("billboard", &SpriteRenderer::billboard);
}

void SpriteRenderer::OnEnable() {
  // Without an engine there is no module, and the sprite simply goes unlisted.
  if (auto* m = RenderModule::Current()) m->sprites.Add(this);
}

void SpriteRenderer::OnDisable() {
  if (auto* m = RenderModule::Current()) m->sprites.Remove(this);
}

}  // namespace rc
