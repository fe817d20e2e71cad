#pragma once
// What the benchmarks that break a level first collect from its scene.
#include <vector>

#include "platform/engine.h"

namespace rc::bench {

/// Every active component of type T in the scene, collected before anything is broken (breaking
/// changes the scene).
template <class T>
std::vector<T*> AllActive() {
  std::vector<T*> out;
  rc::Engine::Current().VisitObjects([&](rc::GameObject& o) {
    if (o.ActiveInHierarchy())
      if (auto* c = o.GetComponent<T>()) out.push_back(c);
    return true;
  });
  return out;
}

}  // namespace rc::bench
