#include "targets/FigureRig.h"

#include "platform/render.h"
#include "platform/scene.h"

namespace rc::FigureRig {

namespace {
// Child indexes from the root down to the head; reordering the figure's children makes the walk
// end at another joint or at none.
constexpr int kHeadPath[] = {0, 0, 0, 2, 0, 1, 0};
const Vec3 kMaskOffset{0.2447107f, 0.01652567f, 0};
const Vec3 kMaskEuler{-90, -90, 0};
}  // namespace

GameObject* FindHead(GameObject& root) {
  GameObject* at = &root;
  for (int index : kHeadPath) {
    at = at->Child(index);
    if (!at) return nullptr;
  }
  return at;
}

GameObject* FitMask(GameObject& root, TemplateRef mask) {
  GameObject* head = FindHead(root);
  // The head is returned even when there is no mask to fit.
  if (!head || !mask) return head;
  GameObject* copy = Instantiate(mask, head->Position(), root.Rotation());
  if (!copy) return head;
  // Parented first, because the offset and angles that follow are relative to the head.
  copy->SetParent(head, true);
  copy->SetLocalPosition(kMaskOffset);
  copy->SetLocalEulerAngles(kMaskEuler);
  return head;
}

Color BodyColor(const GameObject* body) {
  if (!body) return Colors::white;
  auto* r = body->GetComponent<MeshRenderer>();
  if (!r) return Colors::white;
  // Reading needs no copy of the material, unlike painting and fading, which must not recolour
  // other figures.
  MaterialRef m = r->GetSharedMaterial();
  return m ? m->color : Colors::white;
}

void PaintBody(GameObject* body, Color c) {
  if (!body) return;
  if (auto* r = body->GetComponent<MeshRenderer>()) r->GetMaterial()->color = c;
}

float FadeFigure(GameObject* body, GameObject* figureRoot, float seconds, std::vector<Ref<MeshRenderer>>& parts) {
  if (!body) return 1;
  auto* bodyRenderer = body->GetComponent<MeshRenderer>();
  if (!bodyRenderer) return 1;
  MaterialRef m = bodyRenderer->GetMaterial();
  const bool wasVisible = m->color.a > 0;
  m->color.a -= seconds;
  const float alpha = m->color.a;
  // Once every part is clear there is nothing left to fade: the body alone keeps counting down.
  if (!figureRoot || !wasVisible) return alpha;
  // A rim is drawn solid from the back faces of a pushed-out shell, so it cannot fade: seen
  // through a fading body it would darken it, and left behind it would outline an empty figure.
  bodyRenderer->outlineColor.a = 0;
  if (parts.empty())
    for (MeshRenderer* part : figureRoot->GetComponentsInChildren<MeshRenderer>(true))
      if (part != bodyRenderer) parts.push_back(part->SelfRef<MeshRenderer>());
  for (const Ref<MeshRenderer>& ref : parts) {
    MeshRenderer* part = ref.Get();
    if (!part) continue;
    part->outlineColor.a = 0;
    if (part->materials.empty()) part->GetMaterial();  // a bare part draws white; give it a copy to fade
    for (const MaterialRef& pm : part->GetMaterials()) pm->color.a = alpha;
  }
  return alpha;
}

}  // namespace rc::FigureRig
