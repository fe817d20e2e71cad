/*
 * Implements scene objects and the part of components that talks to the engine. Local position,
 * rotation and scale are the stored truth; world values are a cache that setters mark stale down
 * the subtree and getters rebuild by pulling from the parent upwards. Active state flows the other
 * way, pushed from parent to children as soon as it changes. Objects that are not live only record
 * their state, while changes to live ones are also reported to the engine.
 */
#include "platform/object.h"

#include <algorithm>
#include <cassert>
#include <typeindex>
#include <unordered_map>

#include "platform/engine.h"
#include "platform/registry.h"

namespace rc {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() = default;

void GameObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  // The old tag is kept because the engine is told after the switch: it gets the old value as an
  // argument and reads the new one from the object.
  std::string old = std::move(tag_);
  tag_ = std::move(tag);
  if (live_) Engine::Current().OnTagChanged(*this, old);
}

void GameObject::SetLayer(int layer) {
  assert(layer >= 0 && layer < 32);
  // Where assert is compiled out, the clamp still keeps the layer in range: 40 becomes 31, -1
  // becomes 0.
  layer_ = std::clamp(layer, 0, 31);
  ++placementVersion_;  // physics re-reads filters when the version moves
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Before the object is live only the wish is recorded; activeInHierarchy_ stays as it was.
  if (!live_) return;
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  RefreshActiveInHierarchy(parentActive);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    if (now) {
      Engine::Current().OnObjectActivated(*this);
    } else {
      Engine::Current().OnObjectDeactivated(*this);
    }
  }
  // Children follow even when this object did not change, because a child may have been
  // toggled while the parent was inactive.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActiveInHierarchy(now);
}

GameObject* GameObject::Child(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[index].get();
}

// Walks one path segment per turn, always into the first child of that name, with no backtracking
// to a later namesake. For "a/b" the first turn matches "a" and cuts the path to "b"; the second
// finds no slash and ends the walk. An empty path gives nullptr, not this object.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& c : cur->children_) {
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    }
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

int GameObject::SiblingIndex() const {
  if (parent_) {
    for (size_t i = 0; i < parent_->children_.size(); ++i)
      if (parent_->children_[i].get() == this) return static_cast<int>(i);
    return -1;
  }
  // An object with neither parent nor live state is in no list, so it counts as the first of its
  // own; -1 means the expected list does not hold it.
  if (!live_) return 0;
  const auto& roots = Engine::Current().Roots();
  for (size_t i = 0; i < roots.size(); ++i)
    if (roots[i].get() == this) return static_cast<int>(i);
  return -1;
}

GameObject* GameObject::Root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
  // Starts at the parent, so an object is not a child of itself.
  for (const GameObject* o = parent_; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
  if (parent == parent_) return;
  // A cycle would keep Root() and MarkPlacementDirty() from ever finishing.
  assert(parent != this && (!parent || !parent->IsChildOf(*this)));
  // World values have to be read while the old parent is still linked, since they are derived
  // through it.
  Vec3 wp = Position();
  Quat wr = Rotation();
  Vec3 ws = LossyScale();

  // The sibling list may hold the last owning pointer; this one keeps the object alive between the
  // two lists.
  std::shared_ptr<GameObject> self = shared_from_this();
  // Take this object out of its current list.
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), self), sib.end());
  } else if (live_) {
    Engine::Current().RemoveRoot(this);
  }
  parent_ = parent;
  if (live_) Engine::Current().NoteStructureChange();
  if (parent_) {
    parent_->children_.push_back(self);
  } else if (live_) {
    Engine::Current().AddRoot(self);
  }

  if (keepWorld) {
    if (parent_) {
      Quat pr = parent_->Rotation();
      Vec3 ps = parent_->LossyScale();
      localRotation_ = glm::normalize(glm::inverse(pr) * wr);
      localPosition_ = parent_->InverseTransformPoint(wp);
      // Undoes the new parent's scale per axis: world scale 6 under a parent of 2 gives local 3.
      // An axis where the parent is 0 cannot be divided, so it takes the world value.
      localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                         ps.z != 0 ? ws.z / ps.z : ws.z);
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  // Needed without keepWorld too: the local values stand, but the world ones now hang from another
  // parent.
  MarkPlacementDirty();
  if (live_) RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// --- placement

void GameObject::MarkPlacementDirty() {
  worldDirty_ = true;
  ++placementVersion_;
  // Descendants' world values derive from this one, so a stale object never has a child that still
  // counts as fresh. UpdateWorld() relies on that when it checks only its own flag.
  for (auto& c : children_) c->MarkPlacementDirty();
}

void GameObject::UpdateWorld() const {
  if (!worldDirty_) return;
  Mat4 local = Compose(localPosition_, localRotation_, localScale_);
  if (parent_) {
    world_ = parent_->LocalToWorld() * local;
    // Rotation is carried beside the matrix because the matrix also holds scale, from which a pure
    // rotation cannot simply be read.
    worldRotation_ = glm::normalize(parent_->Rotation() * localRotation_);
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  worldPosition_ = Vec3(world_[3]);
  worldDirty_ = false;
  // The inverse is only marked stale here; InverseTransformPoint() computes it on demand.
  inverseDirty_ = true;
}

const Mat4& GameObject::LocalToWorld() const {
  UpdateWorld();
  return world_;
}

uint64_t GameObject::PlacementVersion() const { return placementVersion_; }

Vec3 GameObject::Position() const {
  UpdateWorld();
  return worldPosition_;
}

Quat GameObject::Rotation() const {
  UpdateWorld();
  return worldRotation_;
}

void GameObject::SetPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  MarkPlacementDirty();
}

void GameObject::SetRotation(Quat world) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * world) : world;
  MarkPlacementDirty();
}

void GameObject::SetPositionAndRotation(Vec3 world, Quat rotation) {
  // The physics writes every moving body back each step: one walk of the children, not two.
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * rotation) : rotation;
  MarkPlacementDirty();
}

void GameObject::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkPlacementDirty();
}

void GameObject::SetLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  MarkPlacementDirty();
}

void GameObject::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkPlacementDirty();
}

Vec3 GameObject::LossyScale() const {
  Vec3 s = localScale_;
  // Plain per-axis product up the chain: (2, 1, 1) under (3, 1, 1) gives (6, 1, 1).
  for (const GameObject* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

Vec3 GameObject::Forward() const { return Rotation() * Dir::forward; }
Vec3 GameObject::Up() const { return Rotation() * Dir::up; }
Vec3 GameObject::Right() const { return Rotation() * Dir::right; }

void GameObject::LookAt(Vec3 target, Vec3 worldUp) {
  Vec3 d = target - Position();
  // A target at the object's own position gives no direction, so the rotation is left alone.
  if (glm::length(d) < 1e-6f) return;
  SetRotation(LookRotation(d, worldUp));
}

void GameObject::Translate(Vec3 delta, Space space) {
  // Only rotation is applied, so the object's scale does not stretch the distance moved.
  Vec3 worldDelta = space == Space::Self ? Rotation() * delta : delta;
  SetPosition(Position() + worldDelta);
}

void GameObject::Rotate(Vec3 eulerDegrees, Space space) {
  Quat q = FromEuler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * Rotation());
  }
}

void GameObject::Rotate(Vec3 axis, float degrees, Space space) {
  Quat q = AngleAxis(degrees, axis);
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * Rotation());
  }
}

// The fourth component of 1 lets translation apply; the direction versions use rotation alone, so
// they ignore both position and scale.
Vec3 GameObject::TransformPoint(Vec3 local) const { return Vec3(LocalToWorld() * Vec4(local, 1)); }

Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
  UpdateWorld();
  if (inverseDirty_) {
    worldInverse_ = glm::inverse(world_);
    inverseDirty_ = false;
  }
  return Vec3(worldInverse_ * Vec4(world, 1));
}

Vec3 GameObject::TransformDirection(Vec3 local) const { return Rotation() * local; }

Vec3 GameObject::InverseTransformDirection(Vec3 world) const { return glm::inverse(Rotation()) * world; }

// --- components

void GameObject::Attach(std::shared_ptr<Component> c) {
  c->owner_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  if (live_) Engine::Current().OnComponentAttached(*raw);
}

Component* GameObject::AddComponent(std::string_view className) {
  const ClassInfo* cls = ComponentRegistry::Get().Find(className);
  return cls ? AddComponent(*cls) : nullptr;
}

Component* GameObject::AddComponent(const ClassInfo& cls) {
  auto c = cls.make();
  // Set before Attach(), which may hand the component to the engine straight away.
  c->class_ = &cls;
  Component* raw = c.get();
  Attach(std::move(c));
  return raw;
}

// On a live object the component stays in the list until the engine's flush, though
// IsActiveAndEnabled() turns false at once. On any other object it is dropped here, and `c` may be
// dangling on return.
void GameObject::RemoveComponent(Component* c) {
  if (!c || c->removalPending_) return;
  c->removalPending_ = true;
  if (live_) {
    Engine::Current().RemoveComponentAtFlush(c);
  } else {
    components_.erase(std::remove_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; }),
                      components_.end());
  }
}

// --- Component

namespace detail {
Kinship& KinshipOf(const Component& c) {
  // Keyed by the dynamic type rather than the registered class: a subclass added from code
  // shares its base's registration but not its answers.
  static std::unordered_map<std::type_index, Kinship> kinships;
  Kinship& k = kinships[std::type_index(typeid(c))];
  // Caching the address is sound because unordered_map never moves its elements, even when it
  // rehashes.
  c.kinship_ = &k;
  return k;
}
}  // namespace detail

Component::~Component() = default;

std::string_view Component::ClassName() const { return class_ ? std::string_view(class_->name) : "?"; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (owner_ && owner_->live_) Engine::Current().OnComponentStateChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->activeInHierarchy_ && !removalPending_;
}

RoutineId Component::StartRoutine(Routine routine) { return Engine::Current().StartRoutine(*this, std::move(routine)); }

void Component::StopRoutine(RoutineId id) { Engine::Current().StopRoutine(id); }
void Component::StopAllRoutines() { Engine::Current().StopRoutines(*this); }

void Component::InvokeRepeating(std::function<void()> fn, float delaySeconds, float intervalSeconds) {
  // An interval of 0 is how Invoke() asks for a single call, so a repeating timer with 0 or less
  // gets a tiny positive one instead.
  Engine::Current().AddTimer(*this, std::move(fn), delaySeconds, intervalSeconds > 0 ? intervalSeconds : 1e-6f);
}

void Component::Invoke(std::function<void()> fn, float delaySeconds) {
  Engine::Current().AddTimer(*this, std::move(fn), delaySeconds, 0);
}

void Component::CancelInvokes() { Engine::Current().CancelTimers(*this); }

}  // namespace rc
