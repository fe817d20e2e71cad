#pragma once
// Small components that the core tests place in scenes from data.
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace rc::test {

/// Writes what happens to it into a shared journal, so tests can read the order of hooks.
class Probe : public Component {
  RC_COMPONENT_CLASS(Probe)
 public:
  static inline std::vector<std::string> Journal;
  static inline int Clicks = 0;
  static inline std::string LastArg;

  int Count = 3;
  float Speed = 1.5f;
  bool Flag = false;
  std::string Label = "none";
  Vec3 Offset{0, 0, 0};
  Color Tint{1, 1, 1, 1};
  Ref<GameObject> Target;
  Ref<Probe> Peer;
  std::vector<Ref<GameObject>> Points;
  std::vector<int> Numbers;
  TemplateRef Spawn;
  TemplateRef SpawnLater;
  MethodBinding OnPoke;
  int StartCountSeen = -1;

  void OnCreate() override { Journal.push_back(Owner().Name() + ".create"); }
  void OnEnable() override { Journal.push_back(Owner().Name() + ".enable"); }
  void Start() override {
    StartCountSeen = Count;
    Journal.push_back(Owner().Name() + ".start");
  }
  void Update() override { Journal.push_back(Owner().Name() + ".update"); }
  void OnDisable() override { Journal.push_back(Owner().Name() + ".disable"); }
  void OnRemove() override { Journal.push_back(Owner().Name() + ".remove"); }

  void Click() { ++Clicks; }
  void ClickWith(std::string arg) {
    ++Clicks;
    LastArg = arg;
  }
  void Poke() { OnPoke.Invoke(); }

  static void Describe(ClassBuilder<Probe>& c) {
    c.Field("Count", &Probe::Count)
        .Field("Speed", &Probe::Speed)
        .Field("Flag", &Probe::Flag)
        .Field("Label", &Probe::Label)
        .Field("Offset", &Probe::Offset)
        .Field("Tint", &Probe::Tint)
        .Field("Target", &Probe::Target)
        .Field("Peer", &Probe::Peer)
        .Field("Points", &Probe::Points)
        .Field("Numbers", &Probe::Numbers)
        .Field("Spawn", &Probe::Spawn)
        .Field("SpawnLater", &Probe::SpawnLater)
        .ReadOnFirstUse()
        .Field("OnPoke", &Probe::OnPoke);
    c.Method("Click", &Probe::Click).Method("ClickWith", &Probe::ClickWith);
    c.Static("Clicks", &Clicks).Static("LastArg", &LastArg);
  }
};

/// Runs a timed routine and counts its steps.
class Ticker : public Component {
  RC_COMPONENT_CLASS(Ticker)
 public:
  static inline int Steps = 0;
  float Interval = 0.5f;
  int Repeats = 0;

  Routine Tick() {
    for (;;) {
      co_await Wait(Interval);
      ++Steps;
    }
  }
  void Start() override { StartRoutine(Tick()); }
  static void Describe(ClassBuilder<Ticker>& c) {
    c.Field("Interval", &Ticker::Interval);
    c.Static("Steps", &Steps);
  }
};

/// A routine that switches off its own object part-way, as fading pieces do.
class SelfSwitchOff : public Component {
  RC_COMPONENT_CLASS(SelfSwitchOff)
 public:
  static inline int Steps = 0;
  Routine Fade() {
    co_await Wait(0.1f);
    Owner().SetActive(false);
    ++Steps;  // the rest of this step still runs, as a plain call would
    co_await Wait(0.1f);
    ++Steps;
  }
  void Start() override { StartRoutine(Fade()); }
  static void Describe(ClassBuilder<SelfSwitchOff>& c) { c.Static("Steps", &Steps); }
};

/// Counts how many exist, so tests can tell a removed component from a freed one.
class Tally : public Component {
  RC_COMPONENT_CLASS(Tally)
 public:
  static inline int Alive = 0;
  Tally() { ++Alive; }
  ~Tally() override { --Alive; }
};

/// Declared to start before everything else, like a level controller before level loading.
class EarlyBird : public Component {
  RC_COMPONENT_CLASS(EarlyBird)
 public:
  static constexpr int ExecutionOrder = -100;
  void Start() override { Probe::Journal.push_back(Owner().Name() + ".early-start"); }
};

}  // namespace rc::test
