/*
 * Keeps the table of component classes that scene data can name, and the list of class-wide fields
 * that can be reset and printed. Both lists fill up while static initialisers run, as registration
 * adds each class and then its described fields and methods. Lookups afterwards go by name, from a
 * class to its bases, and a method binding uses them to turn a stored name and argument text into
 * a call on a live component.
 */
#include "platform/registry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/text.h"

namespace rc {

const char* FieldKindName(FieldKind k) {
  switch (k) {
    case FieldKind::Int: return "an integer";
    case FieldKind::Float: return "a number";
    case FieldKind::Bool: return "true or false";
    case FieldKind::String: return "a string";
    case FieldKind::Color: return "a colour [r, g, b, a] or \"#rrggbb[aa]\"";
    case FieldKind::Vec2: return "a vector [x, y]";
    case FieldKind::Vec3: return "a vector [x, y, z]";
    case FieldKind::Object: return "an object path or null";
    case FieldKind::Component: return "an object path or null";
    case FieldKind::Template: return "a template name or null";
    case FieldKind::Material: return "a material name or null";
    case FieldKind::Sprite: return "a sprite name or null";
    case FieldKind::Sound: return "a sound name or null";
    case FieldKind::Method: return "a method binding {\"object\", \"method\"[, \"component\", \"arg\"]}";
  }
  return "?";
}

// Components are tried in the order the object holds them, and the first match ends the search, so
// at most one method runs. The class name must match the component's own class exactly; a base's
// name does not match, though the method itself may come from a base.
bool MethodBinding::Invoke() const {
  GameObject* o = object.Get();
  if (!o || method.empty()) return false;
  for (auto& c : o->Components()) {
    const ClassInfo* cls = c->Class();
    if (!cls) continue;
    if (!component.empty() && cls->name != component) continue;
    if (const MethodInfo* m = cls->FindMethod(method)) {
      m->call(*c, argText);
      return true;
    }
  }
  return false;
}

const FieldInfo* ClassInfo::FindField(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  // Own fields were tried first, so a derived class hides a base field of the same name. Bases are
  // resolved by name at each lookup, so a base may register after its derived class; an
  // unregistered one is skipped.
  for (auto& b : bases)
    if (const ClassInfo* base = ComponentRegistry::Get().Find(b))
      if (const FieldInfo* f = base->FindField(n)) return f;
  return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view n) const {
  for (auto& m : methods)
    if (m.name == n) return &m;
  for (auto& b : bases)
    if (const ClassInfo* base = ComponentRegistry::Get().Find(b))
      if (const MethodInfo* m = base->FindMethod(n)) return m;
  return nullptr;
}

const Component& ClassInfo::Prototype() const {
  // Built on the first request, not at registration, and then shared by later calls.
  if (!prototype_) prototype_ = make();
  return *prototype_;
}

ComponentRegistry& ComponentRegistry::Get() {
  // Constructed on first use, so registrations from static initialisers in other source files find
  // it ready whatever their order.
  static ComponentRegistry registry;
  return registry;
}

ClassInfo& ComponentRegistry::Add(ClassInfo info) {
  // Each entry has its own allocation, so pointers and references to a class stay valid when the
  // vector grows.
  classes_.push_back(std::make_unique<ClassInfo>(std::move(info)));
  return *classes_.back();
}

const ClassInfo* ComponentRegistry::Find(std::string_view name) const {
  for (auto& c : classes_)
    if (c->name == name) return c.get();
  return nullptr;
}

std::vector<const ClassInfo*> ComponentRegistry::All() const {
  std::vector<const ClassInfo*> out;
  for (auto& c : classes_) out.push_back(c.get());
  return out;
}

namespace {
std::vector<detail::StaticFieldEntry>& StaticFields() {
  static std::vector<detail::StaticFieldEntry> fields;
  return fields;
}
}  // namespace

void ResetClassWideFields() {
  for (auto& f : StaticFields()) f.reset();
}

void PrintClassWideFields(std::ostream& out) {
  std::vector<const detail::StaticFieldEntry*> sorted;
  for (auto& f : StaticFields()) sorted.push_back(&f);
  // Registration order can vary with static initialisation order across source files; sorting by
  // name makes the output independent of it.
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->name < b->name; });
  for (auto* f : sorted) out << f->name << " = " << f->text() << "\n";
}

std::string ClassWideFieldText(std::string_view qualifiedName) {
  for (auto& f : StaticFields())
    if (f.name == qualifiedName) return f.text();
  return "";
}

namespace detail {

void RegisterStaticField(StaticFieldEntry e) { StaticFields().push_back(std::move(e)); }

std::string ValueText(int v) { return Format::FromInt(v); }
std::string ValueText(float v) { return Format::FromFloat(v); }
std::string ValueText(bool v) { return v ? "true" : "false"; }
std::string ValueText(const std::string& v) {
  // One line per field: line breaks and backslashes are written escaped.
  std::string out;
  for (char c : v) {
    if (c == '\n') out += "\\n";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}
std::string ValueText(const Vec2& v) { return "(" + Format::FromFloat(v.x) + ", " + Format::FromFloat(v.y) + ")"; }
std::string ValueText(const Vec3& v) {
  return "(" + Format::FromFloat(v.x) + ", " + Format::FromFloat(v.y) + ", " + Format::FromFloat(v.z) + ")";
}
std::string ValueText(const Vec4& v) {
  return "(" + Format::FromFloat(v.x) + ", " + Format::FromFloat(v.y) + ", " + Format::FromFloat(v.z) + ", " +
         Format::FromFloat(v.w) + ")";
}

// Text that does not start with a number gives 0, and trailing characters are ignored: "12px"
// gives 12.
int ParseIntArg(const std::string& s) { return std::atoi(s.c_str()); }
float ParseFloatArg(const std::string& s) { return std::strtof(s.c_str(), nullptr); }
// The match is exact, so "True", "yes" and empty text all give false.
bool ParseBoolArg(const std::string& s) { return s == "true" || s == "1"; }

}  // namespace detail
}  // namespace rc
