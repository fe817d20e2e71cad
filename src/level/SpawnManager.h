#pragma once
// Builds the current level from the stored world and stage: places the level's template,
// shows the world's map and per-world object, and sets the level's rocket count.
#include <vector>

#include "platform/registry.h"
#include "platform/routine.h"

namespace rc {

class SpawnManager : public Component {
  RC_COMPONENT_CLASS(SpawnManager)
 public:
  // The level controller resets the level state (rockets to the placeholder 99) in its own
  // start; the fixed counts written here must come after it. See GameManager::ExecutionOrder.
  static constexpr int ExecutionOrder = 0;

  /// Index of the next map of the capture-mode collapse loop; never reset.
  static inline int LoopNumber = 0;

  /// The scene holds a hand-built level: nothing is spawned and the level gets 5 rockets.
  bool CustomMode = false;
  /// One object per world, shown by world number; element 0 is unused.
  std::vector<Ref<GameObject>> NextWorldSprites;
  /// The map of each world, shown by world number; element 0 is unused.
  std::vector<Ref<GameObject>> WorldMaps;
  /// Level templates of each world by stage; element 0 is unused.
  std::vector<TemplateRef> World1Levels, World2Levels, World3Levels, World4Levels, World5Levels, World6Levels,
      World7Levels, World8Levels;
  Ref<GameObject> SkyClinder;
  /// The collapse mode of the capture menu: nothing is spawned and the level gets 5 rockets.
  bool isCollapseMode = false;
  std::vector<Ref<GameObject>> LoopMaps;

  void Start() override;
  void SpawnLevels();
  Routine GiveRockets();
  /// Reads the level that follows this one once this one is won (see TemplateRef).
  Routine ReadNextLevel(int world, int stage);
  /// Reads the level played after stage `stage` of world `world`.
  void ReadLevelAfter(int world, int stage) const;
  /// After the win: the result panel is up and still (it opens 2.2 s after the last kill).
  static constexpr float kReadAheadSeconds = 3.0f;

  /// The copy of the level template placed by this level (nullptr when none).
  GameObject* PlacedLevel() const { return placed_.Get(); }

  static void Describe(ClassBuilder<SpawnManager>& c);

 private:
  const std::vector<TemplateRef>* LevelsOfWorld(int world) const;
  Ref<GameObject> placed_;
};

}  // namespace rc
