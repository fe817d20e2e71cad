#include "rockets/BlastTargets.h"

#include <algorithm>

#include "platform/physics.h"
#include "platform/registry.h"
#include "rockets/IsEiffelTower.h"
#include "rockets/PassBitBlockColor.h"
#include "rockets/QuickBreak.h"

namespace rc::Blast {

Rigidbody* BodyOn(GameObject& o) { return o.GetComponent<Rigidbody>(); }

void Push(Rigidbody& body, float power, Vec3 centre, float radius) {
  body.AddExplosionForce(power, centre, radius, kUpwardsModifier, ForceMode::Force);
}

namespace {
bool IsA(const ClassInfo* cls, std::string_view name) {
  if (!cls) return false;
  if (cls->name == name) return true;
  return std::find(cls->bases.begin(), cls->bases.end(), name) != cls->bases.end();
}
}  // namespace

Component* FindByClass(GameObject& o, std::string_view className) {
  for (auto& c : o.Components())
    if (IsA(c->Class(), className)) return c.get();
  return nullptr;
}

bool CallMethod(GameObject& o, std::string_view className, std::string_view method) {
  Component* c = FindByClass(o, className);
  if (!c) return false;
  const MethodInfo* m = c->Class()->FindMethod(method);
  if (!m || m->arg != MethodInfo::Arg::None) return false;
  m->call(*c, std::string());
  return true;
}

bool ReadBool(GameObject& o, std::string_view className, std::string_view field, bool* out) {
  Component* c = FindByClass(o, className);
  if (!c) return false;
  const FieldInfo* f = c->Class()->FindField(field);
  if (!f || f->kind != FieldKind::Bool || f->isList) return false;
  *out = *static_cast<bool*>(f->address(*c));
  return true;
}

void BreakSection(GameObject& o, bool landmarksToo) {
  if (auto* section = o.GetComponent<PassBitBlockColor>()) section->ExplodeThisPart();
  if (!landmarksToo) return;
  if (auto* landmark = o.GetComponent<IsEiffelTower>()) landmark->ExplodeThisPart();
}

void BreakProp(GameObject& o) {
  if (auto* prop = o.GetComponent<QuickBreak>()) prop->BreakDown();
}

bool CarIsWrecked(GameObject& o) {
  bool used = false;
  ReadBool(o, "KillCar", "Used", &used);
  return used;
}

void WreckCarOnce(GameObject& o) {
  if (!FindByClass(o, "KillCar")) return;
  if (!CarIsWrecked(o)) CallMethod(o, "KillCar", "KillThisCar");
}

}  // namespace rc::Blast
