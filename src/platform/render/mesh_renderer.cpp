/*
 * Keeps a renderer's material slots and gives out private copies of shared materials on request.
 * GetSharedMaterial returns slot 0 as it stands, while GetMaterial and GetMaterials go through
 * OwnCopy, which swaps a copy into the slot the first time and returns that same copy later.
 * copies_ remembers which pointers were made here. Enabling and disabling add the renderer to and
 * take it from the module's list of live meshes.
 */
#include "platform/render.h"
#include "platform/render/render_module.h"

namespace rc {

RC_COMPONENT(MeshRenderer)

void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& c) {
  c.Field("mesh", &MeshRenderer::mesh)
      .Field("materials", &MeshRenderer::materials)
      .Field("castShadows", &MeshRenderer::castShadows)
      .Field("receiveShadows", &MeshRenderer::receiveShadows)
      .Field("outlineColor", &MeshRenderer::outlineColor)
      .Field("outlineWidth", &MeshRenderer::outlineWidth);
}

MaterialRef MeshRenderer::GetSharedMaterial() const { return materials.empty() ? nullptr : materials[0]; }

// The pointers in copies_ are only compared, never followed, so an entry may outlive the material
// it named.
bool MeshRenderer::OwnsMaterial(size_t index) const {
  return index < materials.size() && index < copies_.size() && materials[index] &&
         materials[index].get() == copies_[index];
}

MaterialRef MeshRenderer::OwnCopy(size_t index) {
  // Asking an empty renderer for its material therefore creates slot 0.
  if (materials.size() <= index) materials.resize(index + 1);
  if (copies_.size() < materials.size()) copies_.resize(materials.size(), nullptr);
  // The slot may have been replaced since the copy was made (scene data, SetMaterial, a write
  // to `materials`): only the pointer we made ourselves counts as ours.
  if (OwnsMaterial(index)) return materials[index];
  // An empty slot gets a default material, so the caller never receives null.
  auto copy = materials[index] ? std::make_shared<Material>(*materials[index]) : std::make_shared<Material>();
  if (!copy->name.empty()) copy->name += " (Instance)";
  materials[index] = copy;
  copies_[index] = copy.get();
  return copy;
}

MaterialRef MeshRenderer::GetMaterial() { return OwnCopy(0); }

std::vector<MaterialRef> MeshRenderer::GetMaterials() {
  for (size_t i = 0; i < materials.size(); ++i) OwnCopy(i);
  return materials;
}

void MeshRenderer::SetMaterial(MaterialRef material) {
  if (materials.empty()) materials.resize(1);
  // copies_ is left alone: the new pointer no longer matches it, so the next GetMaterial copies
  // afresh.
  materials[0] = std::move(material);
}

void MeshRenderer::SetMaterials(std::vector<MaterialRef> list) { materials = std::move(list); }

void MeshRenderer::OnEnable() {
  if (auto* m = RenderModule::Current()) m->meshes.Add(this);
}

void MeshRenderer::OnDisable() {
  if (auto* m = RenderModule::Current()) m->meshes.Remove(this);
}

}  // namespace rc
