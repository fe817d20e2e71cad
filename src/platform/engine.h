#pragma once
// The engine: owns the scene, runs the frame, and hosts the platform modules.
//
// One frame, top to bottom (Engine::Frame):
//   0. a few of the objects removed in earlier frames are freed (they were gone already)
//   1. modules poll input into this frame's state
//   2. Start of every component enabled since the last frame
//   3. fixed steps of 0.02 game seconds, as many as the scaled time owes (at most
//      kMaxStepsPerFrame): FixedUpdate hooks, then the modules' physics step, which delivers
//      the trigger events collected during the step
//   4. modules' pre-update work (UI events), then Update of every active, enabled component
//   5. timed routines and timers whose wait is over
//   6. modules' animation step (end-of-clip events call bound methods)
//   7. flush: objects marked for removal go, then a requested scene load happens; then the
//      frame's preference writes are committed as one transaction
//   8. modules render (window front end only)
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/assets.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/routine.h"

namespace rc {

class Template;
class ContentStore;
class Engine;

struct EngineConfig {
  /// Folder with scenes/, templates/, materials/, sprites/, sounds/.
  std::string contentDir;
  /// Where the preference store and service logs live.
  std::string dataDir;
  /// Preference store file; empty: DATA_DIR/prefs.sqlite.
  std::string prefsPath;
  uint64_t seed = 1;
  bool headless = true;
  int screenWidth = 540;
  int screenHeight = 960;
  /// Language code that replaces the system's ("" keeps the system's), for testing.
  std::string languageOverride;
  /// Build the UI's draw list, with its sprite and label bitmaps, every frame. A window and
  /// the tests that look at what is drawn need it; a headless run that nobody sees (the
  /// runner, the bot) saves the work. Hit-testing works either way.
  bool drawUi = true;
};

/// A platform service plugged into the frame. Modules register themselves with
/// RC_ENGINE_MODULE and every engine creates one of each module that is linked in.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  /// Lower runs first within each phase.
  virtual int Order() const { return 0; }
  virtual void OnEngineStart(Engine&) {}
  /// Step 1: read devices into this frame's input.
  virtual void OnPollInput(Engine&) {}
  /// Step 3, once per fixed step after the FixedUpdate hooks.
  virtual void OnPhysicsStep(Engine&, float dt) {}
  /// Step 4, before the components' Update.
  virtual void OnPreUpdate(Engine&) {}
  /// Step 6.
  virtual void OnAnimate(Engine&, float dt) {}
  /// After the flush, before rendering: the frame's structure is final.
  virtual void OnFrameEnd(Engine&) {}
  /// Step 8.
  virtual void OnRender(Engine&) {}
  /// A scene's objects are about to go (before the new scene is built).
  virtual void OnSceneUnload(Engine&) {}
  /// A new scene's objects exist and have had OnCreate / OnEnable.
  virtual void OnSceneLoaded(Engine&) {}
  virtual void OnEngineStop(Engine&) {}
};

using ModuleFactory = std::function<std::unique_ptr<EngineModule>()>;
void RegisterEngineModule(std::string name, ModuleFactory factory);

class Engine {
 public:
  static constexpr float kFixedStep = 0.02f;
  static constexpr int kMaxStepsPerFrame = 5;

  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine the game code is talking to (the last one constructed and still alive).
  static Engine& Current();
  static bool HasCurrent();

  const EngineConfig& Config() const { return config_; }
  /// The window's size in screen pixels; UI layout and pointer positions follow it.
  void SetScreenSize(int width, int height) {
    if (width > 0 && height > 0 && (width != config_.screenWidth || height != config_.screenHeight)) {
      config_.screenWidth = width;
      config_.screenHeight = height;
      ++structureStamp_;
    }
  }
  ContentStore& Content() { return *content_; }
  PrefStore& Prefs() { return *prefs_; }

  template <class T>
  T* Module() const {
    auto it = modules_by_type_.find(std::type_index(typeid(T)));
    return it == modules_by_type_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // --- running
  /// Loads a scene now (outside a frame: at start, or from tests). Returns false and reports
  /// the error if the scene cannot be loaded.
  bool LoadSceneNow(std::string_view name);
  /// Runs one frame that lasted `realSeconds`.
  void Frame(float realSeconds);
  /// Asks the front end to stop after this frame (window closed, demo over).
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // --- time
  float DeltaTime() const { return inFixedStep_ ? kFixedStep * 1.0f : deltaTime_; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  double Now() const { return now_; }
  double UnscaledNow() const { return unscaledNow_; }
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  uint64_t FrameCount() const { return frame_; }

  // --- input
  /// What the front end saw for the coming frame; applied at step 1.
  InputFeed& Feed() { return feed_; }
  void SetKeyHeld(const std::string& key, bool held);
  struct InputState {
    bool down = false, held = false, up = false;
    Vec2 pos{0, 0};
    int touches = 0;
    std::map<std::string, bool, std::less<>> keys;
    std::map<std::string, bool, std::less<>> keysDown;
  };
  const InputState& Input() const { return input_; }

  // --- scene
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  GameObject* Instantiate(const Template& t, GameObject* parent, const Vec3* position, const Quat* rotation);
  void Destroy(GameObject* obj, float delaySeconds);
  void KeepOnLoad(GameObject* obj);
  void RequestSceneLoad(std::string name);
  const std::string& ActiveSceneName() const { return sceneName_; }
  int ActiveSceneIndex() const { return sceneIndex_; }
  int SceneIndexOf(std::string_view name) const;
  const std::vector<std::string>& SceneList() const { return sceneList_; }
  const std::vector<std::shared_ptr<GameObject>>& Roots() const { return roots_; }
  /// Visits every live object depth first until `fn` returns false.
  void VisitObjects(const std::function<bool(GameObject&)>& fn) const;
  GameObject* FindByName(std::string_view nameOrPath, bool includeInactive) const;
  const std::vector<GameObject*>& ObjectsWithTag(std::string_view tag) const;
  int ObjectCount() const { return liveObjects_; }
  /// Moves whenever an object or component appears, goes, is marked for removal, changes its
  /// active or enabled state or its parent, or the screen changes size: what a cached walk of
  /// the scene must check before it is reused. Placements are not counted (see
  /// GameObject::PlacementVersion).
  uint64_t StructureStamp() const { return structureStamp_; }
  void NoteStructureChange() { ++structureStamp_; }

  // --- routines (used by Component)
  RoutineId StartRoutine(Component& owner, Routine r);
  void StopRoutine(RoutineId id);
  void StopRoutines(const Component& owner);
  void AddTimer(Component& owner, std::function<void()> fn, float delay, float interval);
  void CancelTimers(const Component& owner);

  /// Where UI modules say where a named button is (for the input script's "button" lines).
  std::function<std::optional<Vec2>(const std::string&)> locateUiElement;
  /// Lines that failed to load (content errors), for tests and the runner's exit code.
  const std::vector<std::string>& Errors() const { return errors_; }
  void ReportError(std::string message);

  // --- internal to the platform (objects and components call these)
  void OnComponentAttached(Component& c);
  void OnComponentStateChanged(Component& c);
  void OnTagChanged(GameObject& o, const std::string& oldTag);
  void OnObjectActivated(GameObject& o);
  void OnObjectDeactivated(GameObject& o);
  void RemoveComponentAtFlush(Component* c);
  void AddRoot(std::shared_ptr<GameObject> o);
  void RemoveRoot(GameObject* o);
  /// Adopts a built object tree into the live scene and wakes its components.
  void Adopt(std::shared_ptr<GameObject> root, GameObject* parent, bool wake = true);
  /// Wakes the components of a freshly adopted tree (OnCreate, OnEnable), in run order.
  void Wake(GameObject& root);
  /// Wakes several trees together, in run order across all of them.
  void WakeTrees(const std::vector<GameObject*>& roots);

 private:
  struct RoutineSlot {
    RoutineId id;
    Routine::Handle handle;
    std::weak_ptr<Component> owner;
    const Component* ownerRaw;
    uint64_t lastResumedFrame;
  };
  struct Timer {
    std::weak_ptr<Component> owner;
    const Component* ownerRaw;
    std::function<void()> fn;
    double at;
    float interval;  // <= 0: once
    bool dead = false;
  };
  struct DelayedRemoval {
    std::weak_ptr<GameObject> obj;
    double at;
  };

  void ApplyInput();
  void RunStarts();
  void RunFixedSteps();
  void RunUpdates();
  void RunRoutines();
  void Flush();
  void DoSceneLoad(const std::string& name);
  void ClearScene();
  void RemoveNow(GameObject* obj);
  void Teardown(GameObject& obj);
  /// Marks a removed tree as gone and queues each of its objects to be freed on its own.
  void Release(std::shared_ptr<GameObject> root);
  /// Frees up to `count` released objects and components, oldest first.
  void FreeReleased(size_t count);
  void Register(GameObject& o);
  void Unregister(GameObject& o);
  /// Resumes a routine; false when it stopped itself while running (it is gone then).
  bool ResumeRoutine(Routine::Handle h);
  /// Destroys a routine, or, while it is the one running, as soon as it gives control back.
  void DestroyRoutine(Routine::Handle h);
  void SortModules();
  /// Gives a component its place in creation order and in the Update / FixedUpdate lists.
  void AddToRunLists(Component& c);

  EngineConfig config_;
  std::unique_ptr<ContentStore> content_;
  std::unique_ptr<PrefStore> prefs_;
  std::vector<std::unique_ptr<EngineModule>> modules_;
  std::unordered_map<std::type_index, EngineModule*> modules_by_type_;

  // time
  float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
  double now_ = 0, unscaledNow_ = 0, stepDebt_ = 0;
  uint64_t frame_ = 0;
  bool inFixedStep_ = false;
  bool inFrame_ = false;
  bool quitRequested_ = false;

  // input
  InputFeed feed_;
  std::map<std::string, bool, std::less<>> feedKeys_;
  InputState input_;

  // scene
  std::vector<std::string> sceneList_;
  std::string sceneName_;
  int sceneIndex_ = -1;
  std::optional<std::string> pendingScene_;
  std::vector<std::shared_ptr<GameObject>> roots_;
  // Tags are looked up every frame by string_view ("Criminal", "Rocket"): a transparent hash
  // finds them without building a std::string for each look.
  struct TagHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<GameObject*>, TagHash, std::equal_to<>> tagIndex_;
  int liveObjects_ = 0;
  uint64_t structureStamp_ = 1;
  uint64_t nextObjectId_ = 1;
  uint64_t nextComponentSeq_ = 1;
  std::vector<GameObject*> removals_;
  std::vector<Component*> componentRemovals_;
  std::vector<DelayedRemoval> delayedRemovals_;
  // Removed objects and components waiting to be freed. Freeing a whole level's worth in the
  // frame that loads the next one made that frame the longest of the game, so each frame frees
  // a few; nothing can reach them meanwhile (Refs read them as gone, every list is clean).
  std::deque<std::shared_ptr<void>> freeQueue_;
  std::vector<std::string> errors_;

  // run lists, by execution order
  std::vector<Component*> pendingStarts_;
  std::map<int, std::vector<Component*>> updates_;
  std::map<int, std::vector<Component*>> fixedUpdates_;
  bool runListsDirty_ = false;

  // routines and timers
  std::vector<RoutineSlot> routines_;
  std::vector<Routine::Handle> runningRoutines_;      // resumed and not yet suspended, innermost last
  std::vector<Routine::Handle> stoppedWhileRunning_;  // to destroy once they suspend
  std::vector<Timer> timers_;
  RoutineId nextRoutineId_ = 1;
};

}  // namespace rc

/// Registers a platform module class (default-constructible, derived from EngineModule).
#define RC_ENGINE_MODULE(T)                                                                      \
  static const bool RC_CONCAT_MODULE(rc_module_registered_, __LINE__) = [] {                     \
    ::rc::RegisterEngineModule(#T, [] { return std::unique_ptr<::rc::EngineModule>(new T()); }); \
    return true;                                                                                 \
  }();
#define RC_CONCAT_MODULE_IMPL(a, b) a##b
#define RC_CONCAT_MODULE(a, b) RC_CONCAT_MODULE_IMPL(a, b)
