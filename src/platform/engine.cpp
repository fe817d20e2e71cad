#include "platform/engine.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <unordered_set>

#include "platform/content.h"
#include "platform/random.h"
#include "platform/registry.h"

namespace rc {

namespace {

struct ModuleEntry {
  std::string name;
  ModuleFactory factory;
};

// The list lives inside the function so that it is built on first use. Static initialisers in
// other files can then register modules whatever order they run in.
std::vector<ModuleEntry>& ModuleFactories() {
  static std::vector<ModuleEntry> entries;
  return entries;
}

// Null when no engine is alive. With A created before B, B is current; destroying A changes
// nothing, while destroying B makes A current again.
Engine* g_current = nullptr;
// Engines alive, oldest first; the newest is the current one, whatever order they go in.
std::vector<Engine*>& LiveEngines() {
  static std::vector<Engine*> engines;
  return engines;
}

// Slack for comparing summed clock times with due times. Ten additions of 0.1 in double give
// 0.9999999999999999, so a bare test against 1 would hold the event back a whole frame.
constexpr double kTimeEpsilon = 1e-6;

// Pre-order over a tree: parents before their children, children in order; `fn` returns false
// to leave an object's children out. A template, not a recursive std::function: a level's load
// and teardown walk its thousands of objects several times.
template <class F>
void WalkTree(GameObject& root, F&& fn) {
  if (!fn(root)) return;
  for (const auto& child : root.Children()) WalkTree(*child, fn);
}

// Removed objects freed per frame: a level's few thousand go within a second of the next
// level starting, at a cost no frame notices.
constexpr size_t kFreedPerFrame = 256;

}  // namespace

void RegisterEngineModule(std::string name, ModuleFactory factory) {
  ModuleFactories().push_back({std::move(name), std::move(factory)});
}

// With no engine alive both clocks read zero instead of failing. The time is game time, which
// follows the time scale.
double RoutineClockNow() { return g_current ? g_current->Now() : 0.0; }
uint64_t RoutineClockFrame() { return g_current ? g_current->FrameCount() : 0; }

// Requires a live engine; HasCurrent is the test for code that may run without one.
Engine& Engine::Current() {
  assert(g_current && "no engine is running");
  return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

// Becomes current before anything else is set up, so code called from here on can already use
// Current().
Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  LiveEngines().push_back(this);
  g_current = this;
  if (config_.contentDir.empty()) config_.contentDir = RUBBLE_CONTENT_DIR;
  // The data folder is settled before the preferences path, whose default is derived from it.
  if (config_.dataDir.empty()) config_.dataDir = DefaultDataDir();
  std::error_code ec;
  // The error_code overload keeps a failure to create the folder from throwing out of the
  // constructor.
  std::filesystem::create_directories(config_.dataDir, ec);
  if (config_.prefsPath.empty()) config_.prefsPath = config_.dataDir + "/prefs.sqlite";

  Random::Seed(config_.seed);
  prefs_ = std::make_unique<PrefStore>(config_.prefsPath);
  content_ = std::make_unique<ContentStore>(config_.contentDir);
  // Connected before the first read, so content faults found from then on land in the engine's
  // error list. An unreadable scene list is reported too, and the engine goes on with the list
  // empty.
  content_->reportError = [this](const std::string& message) { ReportError(message); };
  try {
    sceneList_ = content_->SceneList();
  } catch (const ContentError& e) {
    ReportError(e.what());
  }

  for (auto& entry : ModuleFactories()) {
    auto m = entry.factory();
    EngineModule* raw = m.get();
    // Keyed by the module's dynamic type, since typeid on a polymorphic object gives the derived
    // class. The raw pointers survive the later sort, which moves only the owning pointers. A
    // second module of the same type would take over the entry.
    modules_by_type_[std::type_index(typeid(*raw))] = raw;
    modules_.push_back(std::move(m));
  }
  SortModules();
  // A separate pass after every module is built and sorted, so a module's start hook can already
  // look up the others.
  for (auto& m : modules_) m->OnEngineStart(*this);
}

Engine::~Engine() {
  // Everything goes, kept objects too, with their removal hooks, while the modules still exist.
  for (auto& r : roots_) r->keepOnLoad_ = false;
  ClearScene();
  FreeReleased(freeQueue_.size());
  for (auto& m : modules_) m->OnEngineStop(*this);
  for (auto& slot : routines_)
    if (slot.handle) slot.handle.destroy();
  routines_.clear();
  timers_.clear();
  modules_.clear();
  auto& live = LiveEngines();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  g_current = live.empty() ? nullptr : live.back();
}

// The stable sort keeps modules of equal order in the sequence in which they were registered.
void Engine::SortModules() {
  std::stable_sort(modules_.begin(), modules_.end(),
                   [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
}

void Engine::ReportError(std::string message) {
  std::cerr << "error: " << message << "\n";
  errors_.push_back(std::move(message));
}

// ---------------------------------------------------------------- the frame

void Engine::Frame(float realSeconds) {
  inFrame_ = true;
  FreeReleased(kFreedPerFrame);
  unscaledDeltaTime_ = realSeconds;
  unscaledNow_ += realSeconds;
  deltaTime_ = realSeconds * timeScale_;
  now_ += deltaTime_;
  // One frame's writes (a won level: progress, stage, world) reach the disk together.
  prefs_->Hold();

  for (auto& m : modules_) m->OnPollInput(*this);
  ApplyInput();

  RunStarts();
  RunFixedSteps();

  for (auto& m : modules_) m->OnPreUpdate(*this);
  RunUpdates();
  RunRoutines();
  for (auto& m : modules_) m->OnAnimate(*this, deltaTime_);

  Flush();
  for (auto& m : modules_) m->OnFrameEnd(*this);
  prefs_->CommitInBackground();
  for (auto& m : modules_) m->OnRender(*this);
  ++frame_;
  inFrame_ = false;
}

void Engine::SetKeyHeld(const std::string& key, bool held) { feedKeys_[key] = held; }

// Derives presses and releases by comparing the fed state with the previous frame's. Call it once
// per frame: a second call would find no change and wipe the press and release flags.
void Engine::ApplyInput() {
  bool wasHeld = input_.held;
  input_.held = feed_.pointerHeld;
  input_.down = input_.held && !wasHeld;
  // On the frame of a release `held` is false and `up` is true, so with no extra touches the count
  // is still 1; on the next frame it falls to 0.
  input_.up = !input_.held && wasHeld;
  input_.pos = feed_.pointer;
  // A finger lifting this frame still counts, as a touch screen reports it until the frame after.
  input_.touches = (input_.held || input_.up ? 1 : 0) + feed_.extraTouches;
  input_.keysDown.clear();
  for (auto& [k, held] : feedKeys_) {
    // A key not seen before counts as released, so its first held report registers as a press.
    // Keys that stay held are not added to `keysDown` again.
    bool before = false;
    if (auto it = input_.keys.find(k); it != input_.keys.end()) before = it->second;
    if (held && !before) input_.keysDown[k] = true;
    input_.keys[k] = held;
  }
}

void Engine::RunStarts() {
  if (pendingStarts_.empty()) return;
  std::vector<Component*> batch;
  // Swapping the list out lets a Start hook enable further components without disturbing this
  // loop; their own Start waits for the next frame.
  batch.swap(pendingStarts_);
  std::stable_sort(batch.begin(), batch.end(), [](Component* a, Component* b) {
    int oa = a->class_ ? a->class_->executionOrder : 0;
    int ob = b->class_ ? b->class_->executionOrder : 0;
    return oa != ob ? oa < ob : a->seq_ < b->seq_;
  });
  for (Component* c : batch) {
    // A component switched off and on again before its Start is queued twice, and `started_` stops
    // the second call. One that is inactive now is dropped here without harm, because being
    // enabled later queues it again.
    if (c->started_ || c->removalPending_ || !c->IsActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
}

void Engine::RunFixedSteps() {
  // Game time is banked here and spent in whole steps, with the remainder kept for later frames.
  // After a frame worth 2.5 steps, if the cap allows that many, two steps run and half a step
  // carries over.
  stepDebt_ += deltaTime_;
  const double maxDebt = kFixedStep * kMaxStepsPerFrame;
  if (stepDebt_ > maxDebt) stepDebt_ = maxDebt;  // a slow frame must not spiral
  while (stepDebt_ + kTimeEpsilon >= kFixedStep) {
    stepDebt_ -= kFixedStep;
    inFixedStep_ = true;
    for (auto& [order, list] : fixedUpdates_) {
      // New components may be appended while iterating; they wait for their Start.
      for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->started_ && !c->removalPending_ && c->IsActiveAndEnabled()) c->FixedUpdate();
      }
    }
    // Modules step after all FixedUpdate calls, so physics sees the forces and moves requested for
    // this very step.
    for (auto& m : modules_) m->OnPhysicsStep(*this, kFixedStep);
    inFixedStep_ = false;
  }
}

void Engine::RunUpdates() {
  for (auto& [order, list] : updates_) {
    // Indexed because an Update may attach components that grow this list and move its storage.
    // The newcomers are reached by the loop but skipped until they have started.
    for (size_t i = 0; i < list.size(); ++i) {
      Component* c = list[i];
      if (c->started_ && !c->removalPending_ && c->IsActiveAndEnabled()) c->Update();
    }
  }
}

// ---------------------------------------------------------------- routines and timers

RoutineId Engine::StartRoutine(Component& owner, Routine r) {
  // Takes over the coroutine frame and returns an id for StopRoutine, or 0 if nothing was started.
  // The slot is stored before the first resume, so a routine that stops itself or its owner
  // straight away is found. A routine that finishes in that first run still yields an id, but its
  // slot is emptied and stopping it does nothing.
  Routine::Handle h = r.Release();
  if (!h) return 0;
  if (!owner.owner_ || !owner.owner_->activeInHierarchy_ || owner.removalPending_) {
    // A routine on an inactive object would never run: drop it, as a deactivation would.
    h.destroy();
    return 0;
  }
  RoutineId id = nextRoutineId_++;
  routines_.push_back({id, h, owner.weak_from_this(), &owner, frame_});
  // Run up to the first wait now, like a plain call would.
  if (ResumeRoutine(h) && h.done()) {
    for (auto& slot : routines_)
      if (slot.handle == h) slot.handle = {};
    h.destroy();
  }
  return id;
}

// Returns false when the routine was stopped during its own run and its frame is already
// destroyed; the caller must not touch `h` after that. Running routines form a stack because one
// routine can start another from inside its body.
bool Engine::ResumeRoutine(Routine::Handle h) {
  runningRoutines_.push_back(h);
  h.resume();
  runningRoutines_.pop_back();
  auto stopped = std::find(stoppedWhileRunning_.begin(), stoppedWhileRunning_.end(), h);
  if (stopped == stoppedWhileRunning_.end()) return true;
  // The routine stopped itself (say, by switching off its own object): its frame could only
  // go once it had given control back.
  stoppedWhileRunning_.erase(stopped);
  h.destroy();
  return false;
}

// Destroying a coroutine that is still executing is undefined behaviour, so such a handle is only
// noted here and ResumeRoutine destroys it once control returns.
void Engine::DestroyRoutine(Routine::Handle h) {
  if (std::find(runningRoutines_.begin(), runningRoutines_.end(), h) != runningRoutines_.end()) {
    stoppedWhileRunning_.push_back(h);
    return;
  }
  h.destroy();
}

void Engine::StopRoutine(RoutineId id) {
  for (auto& slot : routines_)
    if (slot.id == id && slot.handle) {
      DestroyRoutine(slot.handle);
      // The slot is emptied, not erased, because RunRoutines may be walking the list by index at
      // this moment; it sweeps empty slots when done.
      slot.handle = {};
    }
}

void Engine::StopRoutines(const Component& owner) {
  for (auto& slot : routines_)
    if (slot.ownerRaw == &owner && slot.handle) {
      DestroyRoutine(slot.handle);
      slot.handle = {};
    }
}

// The delay counts in game time, so pausing holds it. An interval of zero or less makes the timer
// fire once. An owner on an inactive object gets no timer.
void Engine::AddTimer(Component& owner, std::function<void()> fn, float delay, float interval) {
  if (!owner.owner_ || !owner.owner_->activeInHierarchy_) return;
  timers_.push_back({owner.weak_from_this(), &owner, std::move(fn), now_ + delay, interval, false});
}

void Engine::CancelTimers(const Component& owner) {
  for (auto& t : timers_)
    if (t.ownerRaw == &owner) t.dead = true;
}

void Engine::RunRoutines() {
  // Routines started during this phase are appended; they have already run to their first
  // wait, and `lastResumedFrame` keeps them from running twice in one frame.
  for (size_t i = 0; i < routines_.size(); ++i) {
    Routine::Handle h = routines_[i].handle;
    if (!h) continue;
    // The owner was freed without its routine being stopped, so the frame goes here without being
    // resumed.
    if (routines_[i].owner.expired()) {
      h.destroy();
      routines_[i].handle = {};
      continue;
    }
    auto& p = h.promise();
    // A routine already suspended in this frame waits for the next one, even if its wait time has
    // passed.
    if (p.suspendedFrame >= frame_) continue;
    bool ready = p.waitsFrame || now_ + kTimeEpsilon >= p.resumeAt;
    if (!ready) continue;
    if (!ResumeRoutine(h)) continue;  // it stopped itself; its slot is already empty
    if (h.done()) {
      // The slot may have moved if the routine started others.
      for (auto& slot : routines_)
        if (slot.handle == h) slot.handle = {};
      h.destroy();
    }
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& s) { return !s.handle; }),
                  routines_.end());

  for (size_t i = 0; i < timers_.size(); ++i) {
    if (timers_[i].dead) continue;
    if (timers_[i].owner.expired()) {
      timers_[i].dead = true;
      continue;
    }
    // A repeating timer owes one call per elapsed interval, but never more than a few per frame.
    for (int guard = 0; guard < 8 && !timers_[i].dead && now_ + kTimeEpsilon >= timers_[i].at; ++guard) {
      auto fn = timers_[i].fn;  // the call may add timers and move this one
      if (timers_[i].interval > 0) {
        // Due times advance from the previous due time, not from now, so lateness does not build
        // up. Due at 1.0 with interval 0.25 and the clock at 1.6, it fires for 1.0, 1.25 and 1.5
        // and is next due at 1.75. A backlog beyond the eight calls stays owed to later frames.
        // The move happens before the call, so the callback can cancel its own timer.
        timers_[i].at += timers_[i].interval;
      } else {
        timers_[i].dead = true;
      }
      fn();
    }
  }
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](auto& t) { return t.dead; }), timers_.end());
}

// ---------------------------------------------------------------- component life

void Engine::AddToRunLists(Component& c) {
  // The sequence number breaks ties in RunStarts between components of equal execution order.
  // Components are listed even while inactive; the run loops check their state on each pass.
  c.seq_ = nextComponentSeq_++;
  // A component of no registered class may override anything, so it is called like any other.
  int order = c.class_ ? c.class_->executionOrder : 0;
  if (!c.class_ || c.class_->hasUpdate) updates_[order].push_back(&c);
  if (!c.class_ || c.class_->hasFixedUpdate) fixedUpdates_[order].push_back(&c);
}

// On an inactive object the component is only listed. Its OnCreate waits until the object is first
// activated.
void Engine::OnComponentAttached(Component& c) {
  ++structureStamp_;
  AddToRunLists(c);
  if (c.owner_->activeInHierarchy_) {
    if (!c.created_) {
      c.created_ = true;
      c.OnCreate();
    }
    OnComponentStateChanged(c);
  }
}

// Acts only on a change between running and not running, so repeated calls are harmless and
// OnEnable and OnDisable alternate. Switching off just the component leaves its routines and
// timers alone; deactivating its object stops them.
void Engine::OnComponentStateChanged(Component& c) {
  ++structureStamp_;
  bool should = c.IsActiveAndEnabled();
  if (should && !c.running_) {
    if (!c.created_) {
      c.created_ = true;
      c.OnCreate();
      if (!c.IsActiveAndEnabled()) return;  // OnCreate may switch itself off
    }
    // Set before the hook, so a nested state change inside OnEnable sees the component as running
    // and can disable it properly.
    c.running_ = true;
    c.OnEnable();
    if (!c.started_) pendingStarts_.push_back(&c);
  } else if (!should && c.running_) {
    c.running_ = false;
    c.OnDisable();
  }
}

void Engine::OnObjectActivated(GameObject& o) {
  ++structureStamp_;
  // Snapshot: hooks may add components.
  std::vector<Component*> comps;
  for (auto& c : o.components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (c->removalPending_) continue;
    // OnCreate runs on an active object even for a disabled component; only OnEnable and Start
    // wait for it to be enabled.
    if (!c->created_) {
      c->created_ = true;
      c->OnCreate();
    }
    if (!o.activeInHierarchy_) return;  // a hook switched the object off again
    OnComponentStateChanged(*c);
  }
}

void Engine::OnObjectDeactivated(GameObject& o) {
  ++structureStamp_;
  std::vector<Component*> comps;
  for (auto& c : o.components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (c->running_) {
      c->running_ = false;
      c->OnDisable();
    }
    // Done for components that were not running as well, since a disabled one may still own
    // routines. Activating the object again does not bring them back.
    StopRoutines(*c);
    CancelTimers(*c);
  }
}

// Flush clears the run lists by the `removalPending_` flag, which this method does not set, so the
// flag must be on the component by then.
void Engine::RemoveComponentAtFlush(Component* c) {
  ++structureStamp_;
  componentRemovals_.push_back(c);
}

// ---------------------------------------------------------------- objects

void Engine::Register(GameObject& o) {
  // Numbers the tree parent first. Ids only grow, so appending keeps each tag list sorted by id,
  // which OnTagChanged needs for its binary search.
  o.live_ = true;
  o.id_ = nextObjectId_++;
  ++liveObjects_;
  tagIndex_[o.tag_].push_back(&o);
  for (auto& c : o.children_) Register(*c);
}

void Engine::AddRoot(std::shared_ptr<GameObject> o) {
  ++structureStamp_;
  roots_.push_back(std::move(o));
}

void Engine::RemoveRoot(GameObject* o) {
  ++structureStamp_;
  roots_.erase(std::remove_if(roots_.begin(), roots_.end(), [o](auto& r) { return r.get() == o; }), roots_.end());
}

void Engine::Adopt(std::shared_ptr<GameObject> root, GameObject* parent, bool wake) {
  if (!root) return;
  ++structureStamp_;
  if (parent) {
    root->parent_ = parent;
    parent->children_.push_back(root);
  } else {
    root->parent_ = nullptr;
    roots_.push_back(root);
  }
  Register(*root);
  // Active state without hooks first, so that hooks see a consistent tree.
  WalkTree(*root, [&](GameObject& o) {
    o.activeInHierarchy_ = (o.parent_ ? o.parent_->activeInHierarchy_ : true) && o.activeSelf_;
    o.MarkPlacementDirty();
    for (auto& c : o.components_) {
      c->owner_ = &o;
      AddToRunLists(*c);
    }
    return true;
  });
  if (wake) Wake(*root);
}

void Engine::Wake(GameObject& root) { WakeTrees({&root}); }

void Engine::WakeTrees(const std::vector<GameObject*>& roots) {
  std::vector<Component*> comps;
  for (GameObject* r : roots)
    WalkTree(*r, [&](GameObject& o) {
      if (!o.activeInHierarchy_) return false;
      for (auto& c : o.components_) comps.push_back(c.get());
      return true;
    });
  std::stable_sort(comps.begin(), comps.end(), [](Component* a, Component* b) {
    int oa = a->class_ ? a->class_->executionOrder : 0;
    int ob = b->class_ ? b->class_->executionOrder : 0;
    return oa < ob;
  });
  for (Component* c : comps) {
    if (c->removalPending_ || !c->owner_->activeInHierarchy_) continue;
    if (!c->created_) {
      c->created_ = true;
      c->OnCreate();
    }
    OnComponentStateChanged(*c);
  }
}

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  auto o = std::make_shared<GameObject>(std::move(name));
  GameObject* raw = o.get();
  Adopt(std::move(o), parent, true);
  // The scene tree owns the object; the returned pointer is a plain reference, good until Flush
  // releases the object.
  return raw;
}

GameObject* Engine::Instantiate(const Template& t, GameObject* parent, const Vec3* position, const Quat* rotation) {
  std::shared_ptr<GameObject> o;
  try {
    o = content_->Build(t.Root(), t.File());
  } catch (const ContentError& e) {
    ReportError(e.what());
    return nullptr;
  }
  GameObject* raw = o.get();
  // Joined without waking, so the position and rotation are in place when OnCreate and OnEnable
  // run. After a build error nothing has been added and the caller gets null.
  Adopt(o, parent, false);
  if (position) raw->SetPosition(*position);
  if (rotation) raw->SetRotation(*rotation);
  Wake(*raw);
  return raw;
}

void Engine::Destroy(GameObject* obj, float delaySeconds) {
  if (!obj || !obj->live_) return;
  if (delaySeconds > 0) {
    delayedRemovals_.push_back({obj->weak_from_this(), now_ + delaySeconds});
    return;
  }
  if (obj->removalPending_) return;
  WalkTree(*obj, [](GameObject& o) {
    o.removalPending_ = true;
    return true;
  });
  ++structureStamp_;
  removals_.push_back(obj);
}

void Engine::KeepOnLoad(GameObject* obj) {
  if (!obj) return;
  // ClearScene looks at the flag on roots only, so keeping a child keeps the entire tree it
  // belongs to.
  GameObject* root = obj->Root();
  root->keepOnLoad_ = true;
}

void Engine::OnTagChanged(GameObject& o, const std::string& oldTag) {
  auto& old = tagIndex_[oldTag];
  old.erase(std::remove(old.begin(), old.end(), &o), old.end());
  auto& now = tagIndex_[o.tag_];
  // Keep creation order so that "the first with this tag" does not depend on retagging.
  auto pos = std::lower_bound(now.begin(), now.end(), &o, [](GameObject* a, GameObject* b) { return a->id_ < b->id_; });
  now.insert(pos, &o);
}

void Engine::Teardown(GameObject& obj) {
  // Children first is not needed for hooks, but every component hears OnDisable before any
  // hears OnRemove, so removal hooks never see half-disabled neighbours.
  std::vector<GameObject*> all;
  WalkTree(obj, [&](GameObject& o) {
    all.push_back(&o);
    return true;
  });
  for (GameObject* o : all) {
    for (auto& c : o->components_) {
      c->removalPending_ = true;
      if (c->running_) {
        c->running_ = false;
        c->OnDisable();
      }
    }
  }
  for (GameObject* o : all) {
    for (auto& c : o->components_)
      if (c->created_) c->OnRemove();
    o->removalPending_ = true;
  }
  for (GameObject* o : all) {
    o->live_ = false;
    o->activeInHierarchy_ = false;
    --liveObjects_;
  }
}

void Engine::Release(std::shared_ptr<GameObject> root) {
  // Each object of the tree is queued on its own, its children cut loose, so that freeing a
  // building does not free its hundreds of blocks in the same frame.
  std::vector<std::shared_ptr<GameObject>> stack{std::move(root)};
  while (!stack.empty()) {
    std::shared_ptr<GameObject> o = std::move(stack.back());
    stack.pop_back();
    o->released_ = true;
    for (auto& c : o->components_) c->released_ = true;
    for (auto& child : o->children_) stack.push_back(std::move(child));
    o->children_.clear();
    freeQueue_.push_back(std::move(o));
  }
}

void Engine::FreeReleased(size_t count) {
  for (; count > 0 && !freeQueue_.empty(); --count) freeQueue_.pop_front();
}

void Engine::Flush() {
  // Delayed removals whose time has come join this flush.
  if (!delayedRemovals_.empty()) {
    for (auto& d : delayedRemovals_) {
      if (auto o = d.obj.lock(); o && now_ + kTimeEpsilon >= d.at) {
        Destroy(o.get(), 0);
        d.obj.reset();
      }
    }
    delayedRemovals_.erase(std::remove_if(delayedRemovals_.begin(), delayedRemovals_.end(),
                                          [](auto& d) { return d.obj.expired(); }),
                           delayedRemovals_.end());
  }

  // Removal hooks may remove more, so loop until nothing new is asked for.
  std::vector<std::shared_ptr<GameObject>> released;
  std::vector<std::shared_ptr<Component>> releasedComponents;
  while (!removals_.empty() || !componentRemovals_.empty()) {
    std::vector<Component*> comps;
    comps.swap(componentRemovals_);
    for (Component* c : comps) {
      GameObject* o = c->owner_;
      if (!o || !o->live_) continue;
      if (c->running_) {
        c->running_ = false;
        c->OnDisable();
      }
      if (c->created_) c->OnRemove();
      auto& list = o->components_;
      for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
          releasedComponents.push_back(*it);
          list.erase(it);
          break;
        }
      }
    }
    std::vector<GameObject*> objs;
    objs.swap(removals_);
    for (GameObject* o : objs) {
      if (!o->live_) continue;
      // A parent removed in the same flush takes this one with it.
      bool ancestorGoing = false;
      for (GameObject* p = o->parent_; p; p = p->parent_)
        if (p->live_ && p->removalPending_ && std::find(objs.begin(), objs.end(), p) != objs.end())
          ancestorGoing = true;
      if (ancestorGoing) continue;
      Teardown(*o);
      auto self = o->shared_from_this();
      if (o->parent_) {
        auto& sib = o->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), self), sib.end());
        o->parent_ = nullptr;
      } else {
        RemoveRoot(o);
      }
      released.push_back(std::move(self));
    }
  }

  if (!released.empty() || !releasedComponents.empty()) {
    ++structureStamp_;
    auto dead = [](Component* c) { return c->removalPending_; };
    pendingStarts_.erase(std::remove_if(pendingStarts_.begin(), pendingStarts_.end(), dead), pendingStarts_.end());
    for (auto& [k, v] : updates_) v.erase(std::remove_if(v.begin(), v.end(), dead), v.end());
    for (auto& [k, v] : fixedUpdates_) v.erase(std::remove_if(v.begin(), v.end(), dead), v.end());
    // The weak owner is checked first: an owner freed by an earlier flush must not be touched.
    for (auto& slot : routines_) {
      if (slot.handle && (slot.owner.expired() || slot.ownerRaw->removalPending_)) {
        DestroyRoutine(slot.handle);
        slot.handle = {};
      }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& s) { return !s.handle; }),
                    routines_.end());
    for (auto& t : timers_)
      if (!t.dead && (t.owner.expired() || t.ownerRaw->removalPending_)) t.dead = true;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](auto& t) { return t.dead; }), timers_.end());
    for (auto& [tag, v] : tagIndex_)
      v.erase(std::remove_if(v.begin(), v.end(), [](GameObject* o) { return !o->live_; }), v.end());
    // Released only now, after every list that pointed at them is clean.
    for (auto& c : releasedComponents) {
      c->released_ = true;
      freeQueue_.push_back(std::move(c));
    }
    for (auto& o : released) Release(std::move(o));
  }

  if (pendingScene_) {
    std::string name = std::move(*pendingScene_);
    pendingScene_.reset();
    DoSceneLoad(name);
  }
}

// Removes every root not marked to be kept and flushes at once. Modules hear of the unload while
// the old objects still exist. Delayed removals are dropped, including those of kept objects.
void Engine::ClearScene() {
  for (auto& m : modules_) m->OnSceneUnload(*this);
  std::vector<GameObject*> going;
  for (auto& r : roots_)
    if (!r->keepOnLoad_) going.push_back(r.get());
  for (GameObject* o : going) Destroy(o, 0);
  delayedRemovals_.clear();
  // Set aside so that the Flush below does not start this load in the middle of clearing.
  auto pending = std::move(pendingScene_);
  pendingScene_.reset();
  Flush();
  pendingScene_ = std::move(pending);
}

// Only notes the name. A later request in the same frame replaces an earlier one.
void Engine::RequestSceneLoad(std::string name) { pendingScene_ = std::move(name); }

int Engine::SceneIndexOf(std::string_view name) const {
  for (size_t i = 0; i < sceneList_.size(); ++i)
    if (sceneList_[i] == name) return static_cast<int>(i);
  return -1;
}

bool Engine::LoadSceneNow(std::string_view name) {
  std::shared_ptr<const SceneDesc> desc;
  try {
    // Read and checked before anything is cleared, so a missing or faulty scene file leaves the
    // current scene in place.
    desc = content_->Scene(name);
  } catch (const ContentError& e) {
    ReportError(e.what());
    return false;
  }
  ClearScene();
  std::vector<std::shared_ptr<GameObject>> built;
  try {
    built = content_->BuildScene(*desc);
  } catch (const ContentError& e) {
    ReportError(e.what());
    return false;
  }
  // Set before waking, so creation hooks already see the new scene's name. The index is -1 for a
  // scene that is not in the list.
  sceneName_ = std::string(name);
  sceneIndex_ = SceneIndexOf(name);
  for (auto& o : built) Adopt(o, nullptr, false);
  // Wake after every root exists, so that OnCreate may find any object of the scene.
  std::vector<GameObject*> roots;
  for (auto& o : built) roots.push_back(o.get());
  WakeTrees(roots);
  // By now the active objects have had OnCreate and OnEnable, but the Start calls queued by this
  // load still wait for RunStarts.
  for (auto& m : modules_) m->OnSceneLoaded(*this);
  return true;
}

void Engine::DoSceneLoad(const std::string& name) { LoadSceneNow(name); }

// ---------------------------------------------------------------- lookups

void Engine::VisitObjects(const std::function<bool(GameObject&)>& fn) const {
  // Visits parents before children, and a false from `fn` ends the whole walk, not just the
  // branch. Indexing lets `fn` add objects on the way.
  std::function<bool(GameObject&)> walk = [&](GameObject& o) {
    if (!fn(o)) return false;
    for (size_t i = 0; i < o.children_.size(); ++i)
      if (!walk(*o.children_[i])) return false;
    return true;
  };
  for (size_t i = 0; i < roots_.size(); ++i)
    if (!walk(*roots_[i])) return;
}

GameObject* Engine::FindByName(std::string_view name, bool includeInactive) const {
  if (name.empty()) return nullptr;
  // A name with a slash is a path from a root: "Canvas/WinPanel" looks for "WinPanel" under a root
  // called "Canvas". Several roots may share that name, so a failed search moves on to the next. A
  // plain name matches at any depth, first in tree order.
  if (size_t slash = name.find('/'); slash != std::string_view::npos) {
    std::string_view first = name.substr(0, slash);
    for (auto& r : roots_) {
      if (r->name_ != first) continue;
      GameObject* found = r->FindChild(name.substr(slash + 1));
      if (found && (includeInactive || found->activeInHierarchy_)) return found;
    }
    return nullptr;
  }
  GameObject* found = nullptr;
  VisitObjects([&](GameObject& o) {
    if (o.name_ == name && (includeInactive || o.activeInHierarchy_)) {
      found = &o;
      return false;
    }
    return true;
  });
  return found;
}

// Returns the live index, inactive objects included, in creation order. Creating, retagging or
// flushing objects changes it, so copy it before a loop that does so. An unknown tag gives a
// shared empty list and adds no entry.
const std::vector<GameObject*>& Engine::ObjectsWithTag(std::string_view tag) const {
  static const std::vector<GameObject*> none;
  auto it = tagIndex_.find(tag);
  return it == tagIndex_.end() ? none : it->second;
}

}  // namespace rc
