#pragma once
// Scene objects, their placement in the hierarchy and the components attached to them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace rc {

class Component;
class GameObject;
class Collider;
class Engine;
struct ClassInfo;

enum class Space { Self, World };

/// `c` as a T, or nullptr when it is not one. Like dynamic_cast, but each component type
/// answers each asked-for type once: lookups by type run every frame, and a failed dynamic_cast
/// walks the class tree comparing type names.
template <class T>
T* ComponentAs(Component* c);
template <class T>
const T* ComponentAs(const Component* c) {
  return ComponentAs<T>(const_cast<Component*>(c));
}

namespace detail {
/// Which asked-for types one dynamic component type is (true) or is not (false).
struct Kinship {
  std::vector<std::pair<const void*, bool>> answers;
};
/// One address per type T, to key the answers by.
template <class T>
inline constexpr char kTypeKey = 0;
/// The answers of the dynamic type of `c`, shared by every component of that type.
Kinship& KinshipOf(const Component& c);
}  // namespace detail

/// A named, tagged object of a scene: a placement in the hierarchy plus its components.
/// Objects are owned by the engine; game code holds `Ref<GameObject>` across frames.
class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  explicit GameObject(std::string name = "Object");
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  /// Physics layer, 0 to 31.
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  bool ActiveSelf() const { return activeSelf_; }
  /// Active itself and every parent active too.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  /// Marked for removal at the end of this frame.
  bool IsRemovalPending() const { return removalPending_; }
  /// Part of the live scene (created by the engine, not yet removed).
  bool IsLive() const { return live_; }
  Ref<GameObject> SelfRef() { return Ref<GameObject>(shared_from_this()); }
  /// Unique for the whole run, in creation order.
  uint64_t Id() const { return id_; }

  // --- hierarchy
  GameObject* Parent() const { return parent_; }
  /// Moves this object under `parent` (nullptr: the scene root). With `keepWorld` the world
  /// placement stays as it was; otherwise the local placement does.
  void SetParent(GameObject* parent, bool keepWorld = true);
  /// Detaches to the scene root, keeping the world placement.
  void DetachToRoot() { SetParent(nullptr, true); }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  /// Child by index in hierarchy order; nullptr when out of range.
  GameObject* Child(int index) const;
  /// The child with this name (a "/" path walks down several levels); nullptr when absent.
  GameObject* FindChild(std::string_view path) const;
  const std::vector<std::shared_ptr<GameObject>>& Children() const { return children_; }
  /// This object's index among its parent's children (or among the scene roots).
  int SiblingIndex() const;
  GameObject* Root();
  bool IsChildOf(const GameObject& ancestor) const;

  // --- placement
  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Quat Rotation() const;
  void SetRotation(Quat world);
  Vec3 EulerAngles() const { return ToEuler(Rotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(FromEuler(degrees)); }
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  /// Local Euler angles in degrees, each in [0, 360).
  Vec3 LocalEulerAngles() const { return ToEuler(localRotation_); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(FromEuler(degrees)); }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);
  /// World scale, ignoring any shear from rotated, non-uniformly scaled parents.
  Vec3 LossyScale() const;
  void SetPositionAndRotation(Vec3 world, Quat rotation);

  Vec3 Forward() const;
  Vec3 Up() const;
  Vec3 Right() const;
  /// Turns forward towards `target`, up leaning towards `worldUp`.
  void LookAt(Vec3 target, Vec3 worldUp = Dir::up);
  /// Moves by `delta`: along this object's own axes (Self) or the world's.
  void Translate(Vec3 delta, Space space = Space::Self);
  /// Turns by Euler degrees about this object's own axes (Self) or the world's.
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
  /// Turns by `degrees` about `axis` through this object's position.
  void Rotate(Vec3 axis, float degrees, Space space = Space::Self);

  const Mat4& LocalToWorld() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const;
  Vec3 InverseTransformDirection(Vec3 world) const;
  /// Bumped whenever this object's world placement may have changed.
  uint64_t PlacementVersion() const;

  // --- components
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    if constexpr (requires { T::RegisteredClass; }) c->class_ = T::RegisteredClass;
    Attach(std::move(c));
    return raw;
  }
  /// Adds a component of a registered class by its name; nullptr if there is no such class.
  Component* AddComponent(std::string_view className);
  /// Adds a component of a registered class.
  Component* AddComponent(const ClassInfo& cls);
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
    return out;
  }
  /// On this object or its descendants, depth first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitDepthFirst(includeInactive, [&](const GameObject& o) {
      found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitDepthFirst(includeInactive, [&](const GameObject& o) {
      for (auto& c : o.components_)
        if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
      return true;
    });
    return out;
  }
  /// On this object or its ancestors, nearest first.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }
  /// Removes one component at the end of the frame.
  void RemoveComponent(Component* c);

 private:
  friend class Engine;
  friend class Component;
  template <class>
  friend class Ref;
  void Attach(std::shared_ptr<Component> c);
  // A template rather than a std::function: these lookups run every frame in places (a fading
  // ragdoll's parts), and a call through std::function per object is most of their cost.
  template <class F>
  void VisitDepthFirst(bool includeInactive, F&& fn) const {
    VisitImpl(includeInactive, fn);
  }
  template <class F>
  bool VisitImpl(bool includeInactive, F& fn) const {
    if (!includeInactive && live_ && !activeInHierarchy_) return true;
    if (!fn(*this)) return false;
    for (auto& c : children_)
      if (!c->VisitImpl(includeInactive, fn)) return false;
    return true;
  }
  void MarkPlacementDirty();
  void UpdateWorld() const;
  void RefreshActiveInHierarchy(bool parentActive);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // false until the engine adopts the object
  bool removalPending_ = false;
  bool live_ = false;
  bool keepOnLoad_ = false;
  bool released_ = false;  // removed for good; Refs read it as gone while it waits to be freed
  uint64_t id_ = 0;
  uint32_t sceneGeneration_ = 0;

  GameObject* parent_ = nullptr;
  std::vector<std::shared_ptr<GameObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;

  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  mutable Mat4 world_{1.0f};
  mutable Vec3 worldPosition_{0, 0, 0};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable bool worldDirty_ = true;
  // The inverse of world_, made when first asked for after a move: the physics writes every
  // moving block back through its parent's inverse each step, and most parents stand still.
  mutable Mat4 worldInverse_{1.0f};
  mutable bool inverseDirty_ = true;
  mutable uint64_t placementVersion_ = 1;
};

/// Game behaviour attached to a scene object. The engine calls the hooks a class overrides:
/// OnCreate once when the object is first active, OnEnable / OnDisable as the component becomes
/// active and enabled or stops being so, Start before the first Update, Update once per frame,
/// FixedUpdate once per physics step, the trigger hooks after a step, OnRemove when it goes.
class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& Owner() const { return *owner_; }
  /// The class this component was registered as (its name is the one scene files use).
  const ClassInfo* Class() const { return class_; }
  std::string_view ClassName() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const {
    return owner_->GetComponent<T>();
  }
  template <class T>
  Ref<T> SelfRef() {
    return Ref<T>(std::static_pointer_cast<T>(shared_from_this()));
  }

  /// Starts a timed routine owned by this component. It runs at once up to its first wait and
  /// stops for good when this component's object is deactivated or removed.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  /// Calls `fn` after `delaySeconds` of game time, then every `intervalSeconds`; stops like a
  /// routine does.
  void InvokeRepeating(std::function<void()> fn, float delaySeconds, float intervalSeconds);
  /// Calls `fn` once after `delaySeconds` of game time.
  void Invoke(std::function<void()> fn, float delaySeconds);
  void CancelInvokes();

  // Hooks. Override only what the component needs: the engine skips classes that leave
  // Update or FixedUpdate alone.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnRemove() {}
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}

 private:
  friend class Engine;
  friend class GameObject;
  template <class>
  friend class Ref;
  GameObject* owner_ = nullptr;
  const ClassInfo* class_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;  // OnCreate has run
  bool started_ = false;  // Start has run
  bool running_ = false;  // between OnEnable and OnDisable
  bool removalPending_ = false;
  bool released_ = false;                       // as GameObject::released_
  uint64_t seq_ = 0;                            // creation order, for a stable run order
  mutable detail::Kinship* kinship_ = nullptr;  // found on the first lookup by type

  template <class T>
  friend T* ComponentAs(Component* c);
  friend detail::Kinship& detail::KinshipOf(const Component& c);
};

template <class T>
T* ComponentAs(Component* c) {
  if (!c) return nullptr;
  if constexpr (std::is_same_v<T, Component>) {
    return c;
  } else if constexpr (!std::is_base_of_v<Component, T>) {
    return dynamic_cast<T*>(c);
  } else {
    detail::Kinship& k = c->kinship_ ? *c->kinship_ : detail::KinshipOf(*c);
    const void* key = &detail::kTypeKey<T>;
    for (const auto& [asked, isA] : k.answers)
      if (asked == key) return isA ? static_cast<T*>(c) : nullptr;
    T* t = dynamic_cast<T*>(c);
    k.answers.emplace_back(key, t != nullptr);
    return t;
  }
}

}  // namespace rc
