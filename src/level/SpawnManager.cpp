/*
 * Turns the stored world and stage into a playable level. Start either leaves a hand-built or
 * collapse scene as it is or runs SpawnLevels, which places the stage's template, shows that
 * world's objects and settles the rocket count. Two routines outlive that call: one counts
 * criminals shortly afterwards, the other waits for the win and then reads the following level
 * ahead of need. Both the spawning and the read-ahead find their templates through LevelsOfWorld.
 */
#include "level/SpawnManager.h"

#include "level/GameManager.h"
#include "level/SavedProgress.h"
#include "platform/scene.h"
#include "settings/UAGlobals.h"

namespace rc {

RC_COMPONENT(SpawnManager)

void SpawnManager::Describe(ClassBuilder<SpawnManager>& c) {
  c.Field("CustomMode", &SpawnManager::CustomMode)
      .Field("NextWorldSprites", &SpawnManager::NextWorldSprites)
      .Field("WorldMaps", &SpawnManager::WorldMaps)
      .Field("World1Levels", &SpawnManager::World1Levels)
      .ReadOnFirstUse()
      .Field("World2Levels", &SpawnManager::World2Levels)
      .ReadOnFirstUse()
      .Field("World3Levels", &SpawnManager::World3Levels)
      .ReadOnFirstUse()
      .Field("World4Levels", &SpawnManager::World4Levels)
      .ReadOnFirstUse()
      .Field("World5Levels", &SpawnManager::World5Levels)
      .ReadOnFirstUse()
      .Field("World6Levels", &SpawnManager::World6Levels)
      .ReadOnFirstUse()
      .Field("World7Levels", &SpawnManager::World7Levels)
      .ReadOnFirstUse()
      .Field("World8Levels", &SpawnManager::World8Levels)
      .ReadOnFirstUse()
      .Field("SkyClinder", &SpawnManager::SkyClinder)
      .Field("isCollapseMode", &SpawnManager::isCollapseMode)
      .Field("LoopMaps", &SpawnManager::LoopMaps);
  c.Method("SpawnLevels", &SpawnManager::SpawnLevels);
  c.Static("LoopNumber", &LoopNumber);
}

void SpawnManager::Start() {
  if (CustomMode || isCollapseMode) {
    GameManager::RocketsLeft = 5;
  } else {
    SpawnLevels();
  }
  // Here the 5 set above lasts only until GiveRockets wakes and overwrites it with the count by
  // criminals.
  if (isCollapseMode && UAGlobals::CPIMode) {
    StartRoutine(GiveRockets());
    if (LoopNumber >= 0 && LoopNumber < static_cast<int>(LoopMaps.size()))
      if (GameObject* map = LoopMaps[LoopNumber].Get()) map->SetActive(true);
    // The static index outlives this component, so each start shows the next map: with three maps
    // 0, 1, 2, then 0 again. An empty list also returns it to 0.
    ++LoopNumber;
    if (LoopNumber >= static_cast<int>(LoopMaps.size())) LoopNumber = 0;
  }
}

const std::vector<TemplateRef>* SpawnManager::LevelsOfWorld(int world) const {
  switch (world) {
    case 1: return &World1Levels;
    case 2: return &World2Levels;
    case 3: return &World3Levels;
    case 4: return &World4Levels;
    case 5: return &World5Levels;
    case 6: return &World6Levels;
    case 7: return &World7Levels;
    case 8: return &World8Levels;
    default: return nullptr;
  }
}

void SpawnManager::SpawnLevels() {
  if (GameObject* sky = SkyClinder.Get()) sky->SetActive(true);
  // Called only for its side effect: LevelName reads this key and would otherwise say "Level 0" on
  // a first run.
  IntDefaultOnFirstUse(Keys::Progress, 1);
  const int world = IntDefaultOnFirstUse(Keys::WorldNumber, 1);
  const int stage = IntDefaultOnFirstUse(Keys::SubProgress, 1);

  if (const auto* levels = LevelsOfWorld(world)) {
    // The stage indexes the list directly. One outside it places nothing, yet the map and rockets
    // are still set up.
    if (stage >= 0 && stage < static_cast<int>(levels->size()) && (*levels)[stage]) {
      if (GameObject* copy = Instantiate((*levels)[stage])) placed_ = copy->SelfRef();
    }
  }
  auto show = [](const std::vector<Ref<GameObject>>& list, int i) {
    if (i >= 0 && i < static_cast<int>(list.size()))
      if (GameObject* o = list[i].Get()) o->SetActive(true);
  };
  show(NextWorldSprites, world);
  show(WorldMaps, world);

  if (stage != 4) {
    StartRoutine(GiveRockets());
  } else {
    GameManager::RocketsLeft = 3;
  }
  // Passed by value, so the routine keeps to the level built here even if the stored keys change
  // meanwhile.
  StartRoutine(ReadNextLevel(world, stage));
}

Routine SpawnManager::ReadNextLevel(int world, int stage) {
  // Read while the player looks at the result panel, the level's quietest moment, rather than
  // in the frame that builds it. A lost level is played again and is read already.
  do co_await Wait(0.25f);
  while (!GameManager::LevelPassed);
  co_await Wait(kReadAheadSeconds);
  ReadLevelAfter(world, stage);
}

void SpawnManager::ReadLevelAfter(int world, int stage) const {
  const std::vector<TemplateRef>* levels = LevelsOfWorld(world);
  int next = stage + 1;
  // With five elements, stage 4 gives next = 5, so stage 1 of the next world follows; after world
  // 8 that is world 1.
  if (!levels || next >= static_cast<int>(levels->size())) {
    levels = LevelsOfWorld(world + 1);
    if (!levels) levels = LevelsOfWorld(1);
    next = 1;
  }
  if (levels && next < static_cast<int>(levels->size())) (*levels)[next].Get();
}

Routine SpawnManager::GiveRockets() {
  // Wait until every criminal of the placed level exists.
  co_await Wait(0.05f);
  // Integer division: 10 criminals add 2 rockets, and fewer than 4 add none.
  GameManager::RocketsLeft = GameManager::AdditionalRockets + CountActiveWithTag("Criminal") / 4;
}

}  // namespace rc
