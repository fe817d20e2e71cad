#pragma once
// What scene data may name: component classes, their fields and methods, and class-wide fields.
//
// A component class describes itself once:
//
//   class Spinner : public Component {
//    public:
//     float Speed = 90;                 // default of the field, overridden by scene data
//     Ref<GameObject> Target;
//     void Faster() { Speed *= 2; }
//     static inline int Spins = 0;     // class-wide, reset by ResetClassWideFields()
//     static void Describe(ClassBuilder<Spinner>& c) {
//       c.Field("Speed", &Spinner::Speed).Field("Target", &Spinner::Target);
//       c.Method("Faster", &Spinner::Faster);
//       c.Static("Spins", &Spinner::Spins);
//     }
//   };
//   RC_COMPONENT(Spinner)   // in the .cpp
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace rc {

// g++ takes the kinds named after the value types (Color, Vec2, Vec3) for shadows of those
// types, which a scoped enumerator cannot be.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class FieldKind {
  Int,
  Float,
  Bool,
  String,
  Color,
  Vec2,
  Vec3,
  Object,     // Ref<GameObject>: a path of object names in the same scene or template
  Component,  // Ref<T>: an object path whose object carries a T
  Template,   // TemplateRef: a template's name
  Material,   // MaterialRef: a material's name
  Sprite,     // SpriteRef: a sprite's name
  Sound,      // SoundRef: a sound's name
  Method,     // MethodBinding: {"object": path, "component": class, "method": name, "arg": v}
};
#pragma GCC diagnostic pop

const char* FieldKindName(FieldKind k);

/// A call bound from data: a button's click, an animation's end event.
struct MethodBinding {
  Ref<GameObject> object;
  std::string component;  // class name; empty: the first component that has the method
  std::string method;
  std::string argText;  // the argument as text; empty for none
  bool hasArg = false;
  /// Calls the method; false (and nothing happens) when the object is gone or has no such method.
  bool Invoke() const;
  explicit operator bool() const { return !method.empty(); }
};

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Int;
  bool isList = false;
  /// Address of the field (or of the vector, for lists) in a component.
  std::function<void*(Component&)> address;
  // Lists: resize and element address.
  std::function<void(void*, size_t)> resize;
  std::function<void*(void*, size_t)> element;
  // Component references: does this component satisfy the field's type?
  std::function<bool(const Component&)> accepts;
  std::function<void(void*, const std::shared_ptr<Component>&)> assignRef;
  /// Templates: read on first use rather than when the scene or template naming them is read
  /// (see TemplateRef), for fields that name many large ones of which a run uses a few.
  bool readOnFirstUse = false;
};

struct MethodInfo {
  enum class Arg { None, Int, Float, Bool, String };
  std::string name;
  Arg arg = Arg::None;
  std::function<void(Component&, const std::string& argText)> call;
};

struct ClassInfo {
  std::string name;
  int executionOrder = 0;
  bool hasUpdate = false;
  bool hasFixedUpdate = false;
  std::function<std::shared_ptr<Component>()> make;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  std::vector<std::string> bases;  // registered classes this one derives from, for messages

  const FieldInfo* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n) const;
  /// One instance kept for reference checks (is this class a T?).
  const Component& Prototype() const;

 private:
  mutable std::shared_ptr<Component> prototype_;
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Get();
  ClassInfo& Add(ClassInfo info);
  const ClassInfo* Find(std::string_view name) const;
  std::vector<const ClassInfo*> All() const;

 private:
  std::vector<std::unique_ptr<ClassInfo>> classes_;
};

// --- class-wide fields

/// Resets every registered class-wide field to its value at program start.
void ResetClassWideFields();
/// Every class-wide field as sorted "Class.Field = value" lines.
void PrintClassWideFields(std::ostream& out);
/// One class-wide field's value as text ("" when there is no such field).
std::string ClassWideFieldText(std::string_view qualifiedName);

namespace detail {
struct StaticFieldEntry {
  std::string name;  // "Class.Field"
  std::function<void()> reset;
  std::function<std::string()> text;
};
void RegisterStaticField(StaticFieldEntry e);
std::string ValueText(int v);
std::string ValueText(float v);
std::string ValueText(bool v);
std::string ValueText(const std::string& v);
std::string ValueText(const Vec2& v);
std::string ValueText(const Vec3& v);
std::string ValueText(const Vec4& v);

template <class T>
struct FieldTraits;
template <>
struct FieldTraits<int> {
  static constexpr FieldKind kind = FieldKind::Int;
};
template <>
struct FieldTraits<float> {
  static constexpr FieldKind kind = FieldKind::Float;
};
template <>
struct FieldTraits<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
};
template <>
struct FieldTraits<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
};
template <>
struct FieldTraits<Vec4> {
  static constexpr FieldKind kind = FieldKind::Color;
};
template <>
struct FieldTraits<Vec2> {
  static constexpr FieldKind kind = FieldKind::Vec2;
};
template <>
struct FieldTraits<Vec3> {
  static constexpr FieldKind kind = FieldKind::Vec3;
};
template <>
struct FieldTraits<Ref<GameObject>> {
  static constexpr FieldKind kind = FieldKind::Object;
};
template <>
struct FieldTraits<TemplateRef> {
  static constexpr FieldKind kind = FieldKind::Template;
};
template <>
struct FieldTraits<MaterialRef> {
  static constexpr FieldKind kind = FieldKind::Material;
};
template <>
struct FieldTraits<SpriteRef> {
  static constexpr FieldKind kind = FieldKind::Sprite;
};
template <>
struct FieldTraits<SoundRef> {
  static constexpr FieldKind kind = FieldKind::Sound;
};
template <>
struct FieldTraits<MethodBinding> {
  static constexpr FieldKind kind = FieldKind::Method;
};
template <class T>
struct FieldTraits<Ref<T>> {
  static constexpr FieldKind kind = FieldKind::Component;
};

template <class T>
struct IsVector : std::false_type {
  using Elem = T;
};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
  using Elem = T;
};

template <class T>
struct IsComponentRef : std::false_type {};
template <class T>
struct IsComponentRef<Ref<T>> : std::bool_constant<std::is_base_of_v<Component, T>> {
  using Target = T;
};

template <class M>
struct MethodArg;
template <class C>
struct MethodArg<void (C::*)()> {
  static constexpr MethodInfo::Arg arg = MethodInfo::Arg::None;
};
template <class C>
struct MethodArg<void (C::*)(int)> {
  static constexpr MethodInfo::Arg arg = MethodInfo::Arg::Int;
};
template <class C>
struct MethodArg<void (C::*)(float)> {
  static constexpr MethodInfo::Arg arg = MethodInfo::Arg::Float;
};
template <class C>
struct MethodArg<void (C::*)(bool)> {
  static constexpr MethodInfo::Arg arg = MethodInfo::Arg::Bool;
};
template <class C>
struct MethodArg<void (C::*)(std::string)> {
  static constexpr MethodInfo::Arg arg = MethodInfo::Arg::String;
};
template <class C>
struct MethodArg<void (C::*)(const std::string&)> {
  static constexpr MethodInfo::Arg arg = MethodInfo::Arg::String;
};
int ParseIntArg(const std::string& s);
float ParseFloatArg(const std::string& s);
bool ParseBoolArg(const std::string& s);
}  // namespace detail

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  /// A field that scene data may set; its default is the member's initialiser.
  template <class V>
  ClassBuilder& Field(std::string name, V T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.address = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
    using Elem = typename detail::IsVector<V>::Elem;
    if constexpr (detail::IsVector<V>::value) {
      f.isList = true;
      f.resize = [](void* v, size_t n) { static_cast<V*>(v)->resize(n); };
      f.element = [](void* v, size_t i) -> void* { return &(*static_cast<V*>(v))[i]; };
    }
    f.kind = detail::FieldTraits<Elem>::kind;
    if constexpr (detail::IsComponentRef<Elem>::value) {
      using Target = typename detail::IsComponentRef<Elem>::Target;
      f.accepts = [](const Component& c) { return dynamic_cast<const Target*>(&c) != nullptr; };
      f.assignRef = [](void* a, const std::shared_ptr<Component>& c) {
        *static_cast<Ref<Target>*>(a) = Ref<Target>(std::dynamic_pointer_cast<Target>(c));
      };
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }

  /// The templates the field just declared names are read on their first use, not with the
  /// scene (see TemplateRef).
  ClassBuilder& ReadOnFirstUse() {
    info_.fields.back().readOnFirstUse = true;
    return *this;
  }

  /// A method that buttons and animation events may call by name.
  template <class M>
  ClassBuilder& Method(std::string name, M method) {
    MethodInfo m;
    m.name = std::move(name);
    m.arg = detail::MethodArg<M>::arg;
    m.call = [method](Component& c, const std::string& a) {
      T& t = static_cast<T&>(c);
      using A = detail::MethodArg<M>;
      if constexpr (A::arg == MethodInfo::Arg::None) (t.*method)();
      else if constexpr (A::arg == MethodInfo::Arg::Int) (t.*method)(detail::ParseIntArg(a));
      else if constexpr (A::arg == MethodInfo::Arg::Float) (t.*method)(detail::ParseFloatArg(a));
      else if constexpr (A::arg == MethodInfo::Arg::Bool) (t.*method)(detail::ParseBoolArg(a));
      else (t.*method)(a);
    };
    info_.methods.push_back(std::move(m));
    return *this;
  }

  /// A class-wide field, reset to its program-start value by ResetClassWideFields().
  template <class V>
  ClassBuilder& Static(std::string name, V* field) {
    V start = *field;
    detail::StaticFieldEntry e;
    e.name = info_.name + "." + name;
    e.reset = [field, start] { *field = start; };
    e.text = [field] { return detail::ValueText(*field); };
    detail::RegisterStaticField(std::move(e));
    return *this;
  }

  /// Inherit the fields and methods of a registered base class.
  ClassBuilder& Base(std::string_view baseName) {
    info_.bases.emplace_back(baseName);
    return *this;
  }

 private:
  ClassInfo& info_;
};

template <class T>
ClassInfo& RegisterComponentClass(std::string name) {
  ClassInfo info;
  info.name = std::move(name);
  info.make = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
  info.hasUpdate = !std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>;
  info.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>;
  if constexpr (requires { T::ExecutionOrder; }) info.executionOrder = T::ExecutionOrder;
  ClassInfo& stored = ComponentRegistry::Get().Add(std::move(info));
  ClassBuilder<T> builder(stored);
  if constexpr (requires { T::Describe(builder); }) T::Describe(builder);
  return stored;
}

/// Looks up a registered class by its C++ type (nullptr if it was never registered).
template <class T>
const ClassInfo* ClassOf() {
  return T::RegisteredClass;
}

}  // namespace rc

#define RC_CONCAT_IMPL(a, b) a##b
#define RC_CONCAT(a, b) RC_CONCAT_IMPL(a, b)

/// Registers a component class under its own name. Put it in the class's .cpp file. The class
/// declares `static const rc::ClassInfo* RegisteredClass;` through RC_COMPONENT_CLASS.
#define RC_COMPONENT(T) const ::rc::ClassInfo* T::RegisteredClass = &::rc::RegisterComponentClass<T>(#T);

/// Inside a component class: the hook that ties instances to their registered class.
#define RC_COMPONENT_CLASS(T) \
 public:                      \
  static const ::rc::ClassInfo* RegisteredClass;
