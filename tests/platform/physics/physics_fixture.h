#pragma once
// A fresh engine per test, stepped one physics step per frame, and helpers that build the
// handful of bodies the physics tests need.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/harness.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace rc::test {

/// Writes down every trigger event its object hears.
class TriggerLog : public Component {
 public:
  struct Event {
    bool enter;
    Collider* other;
  };
  std::vector<Event> events;
  void OnTriggerEnter(Collider& other) override { events.push_back({true, &other}); }
  void OnTriggerExit(Collider& other) override { events.push_back({false, &other}); }
  int Count(bool enter) const {
    int n = 0;
    for (auto& e : events) n += e.enter == enter ? 1 : 0;
    return n;
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { harness_ = std::make_unique<Harness>(); }
  void TearDown() override { harness_.reset(); }
  /// A fresh engine, for tables of cases that each need an empty world. The old engine goes
  /// first: an engine hands "current" back to the one that was current when it started.
  void Restart() {
    harness_.reset();
    harness_ = std::make_unique<Harness>();
  }

  Engine& engine() { return harness_->engine(); }
  /// One frame of exactly one physics step.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine().Frame(Engine::kFixedStep);
  }

  GameObject* Box(const std::string& name, Vec3 at, Vec3 size = Vec3(1)) {
    GameObject* o = CreateObject(name);
    o->SetPosition(at);
    o->AddComponent<BoxCollider>()->SetSize(size);
    return o;
  }
  GameObject* Ground() { return Box("Ground", Vec3(0, -0.5f, 0), Vec3(100, 1, 100)); }
  /// A loose 1 x 1 x 1 block of `mass` kilograms.
  Rigidbody* Block(const std::string& name, Vec3 at, float mass = 1) {
    GameObject* o = Box(name, at);
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    return rb;
  }

  std::unique_ptr<Harness> harness_;
};

}  // namespace rc::test
