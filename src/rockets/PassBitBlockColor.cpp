#include "rockets/PassBitBlockColor.h"

#include "platform/physics.h"
#include "platform/scene.h"
#include "rockets/ImpactSounds.h"
#include "settings/ColorMyBlocks.h"
#include "settings/UAGlobals.h"

namespace rc {

RC_COMPONENT(PassBitBlockColor)

void PassBitBlockColor::Describe(ClassBuilder<PassBitBlockColor>& c) {
  c.Field("BitBlockPassCol", &PassBitBlockColor::BitBlockPassCol)
      .Field("ExplodingBitBlocks", &PassBitBlockColor::ExplodingBitBlocks)
      .Field("SpawnBitBlockPoints", &PassBitBlockColor::SpawnBitBlockPoints)
      .Field("WindowList", &PassBitBlockColor::WindowList)
      .Field("DoThisOnce", &PassBitBlockColor::DoThisOnce)
      .Field("Rubble", &PassBitBlockColor::Rubble)
      .Field("RubbleSpawnPoint", &PassBitBlockColor::RubbleSpawnPoint)
      .Field("HasWindows", &PassBitBlockColor::HasWindows);
  c.Method("ExplodeThisPart", &PassBitBlockColor::ExplodeThisPart);
}

void PassBitBlockColor::Start() {
  if (!WindowList.empty()) HasWindows = true;
}

namespace {
// The colour is written between the copy and its first frame, which is when the pieces paint.
void SpawnColoured(TemplateRef tmpl, const GameObject& at, Color color) {
  GameObject* copy = Instantiate(tmpl, at.Position(), at.Rotation());
  if (!copy) return;
  if (auto* paint = copy->GetComponent<ColorMyBlocks>()) paint->PassedColor = color;
}
}  // namespace

void PassBitBlockColor::ExplodeThisPart() {
  if (DoThisOnce != 0) return;
  DoThisOnce = 1;
  if (UAGlobals::AllWhiteBuildings) BitBlockPassCol = UAGlobals::AllWhiteColorGlobal;

  for (const Ref<GameObject>& point : SpawnBitBlockPoints)
    if (GameObject* p = point.Get()) SpawnColoured(ExplodingBitBlocks, *p, BitBlockPassCol);

  if (HasWindows)
    for (const Ref<GameObject>& window : WindowList)
      if (GameObject* w = window.Get()) Destroy(w);

  if (GameObject* p = RubbleSpawnPoint.Get()) SpawnColoured(Rubble, *p, BitBlockPassCol);
  ImpactSounds::SectionBroke(HasWindows);

  // Whatever rested on this section may be asleep, and a sleeping body does not notice its
  // support going: the floors above would hang in the air.
  std::vector<Collider*> near = NeighboursOf(Owner());
  Owner().SetActive(false);
  for (Collider* c : near)
    if (Rigidbody* rb = c->AttachedRigidbody(); rb && !rb->IsKinematic()) rb->WakeUp();
}

std::vector<Collider*> PassBitBlockColor::NeighboursOf(GameObject& section) {
  auto* box = section.GetComponent<BoxCollider>();
  if (!box) return {};
  const Vec3 half = box->Size() * section.LossyScale() * 0.5f;
  const Vec3 centre = section.TransformPoint(box->Center());
  // A little past the box's corners, so bodies touching any face are in.
  return Physics::OverlapSphere(centre, glm::length(half) + 0.25f);
}

}  // namespace rc
